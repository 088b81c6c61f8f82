#pragma once
// The decoded pictures of registered images and bitmaps held in memory, all documents together, stay
// within one budget. A picture is made when it is first needed; holding one past the budget lets go of
// the least recently used others, which their objects make again from their stored bytes when next
// asked. A picture its object cannot make again (decoded from bytes the object does not keep) is never
// let go, and counts all the same.
//
// A user of a picture holds it through a shared pointer: what the budget lets go meanwhile stays alive
// until that user is done with it.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

class KelHeldPictureBase;

class KelPictureBudget {
public:
    // Room for the largest bitmap picture (4095 x 4095 at 4 bytes) or four of the largest images, and
    // for about a hundred pictures of a 640 x 480 terminal.
    static constexpr std::size_t kDefaultLimit = std::size_t{64} << 20;

    static KelPictureBudget& Get();

    std::size_t GetLimit() const;
    // Lets go at once of what the new limit does not hold.
    void SetLimit(std::size_t bytes);
    // Bytes of every picture held now; the most held at once since ResetPeak, counting the moment a new
    // picture joins before older ones are let go.
    std::size_t GetHeldBytes() const;
    std::size_t GetPeakBytes() const;
    void ResetPeak();

private:
    friend class KelHeldPictureBase;
    KelPictureBudget() = default;
    void AddLocked(KelHeldPictureBase& picture);
    void RemoveLocked(KelHeldPictureBase& picture);
    void TouchLocked(KelHeldPictureBase& picture);
    void TrimLocked(const KelHeldPictureBase* keep);

    mutable std::mutex m_mutex;
    std::size_t m_limit = kDefaultLimit;
    std::size_t m_held = 0;
    std::size_t m_peak = 0;
    // The pictures that can be made again, most recently used first.
    std::list<KelHeldPictureBase*> m_recent;
};

// One object's decoded picture as the budget holds it. A copy shares the picture (it never changes once
// made) and counts it again, which keeps the budget on the safe side.
class KelHeldPictureBase {
public:
    KelHeldPictureBase(const KelHeldPictureBase& other);
    KelHeldPictureBase& operator=(const KelHeldPictureBase& other);

    bool IsHeld() const;
    // 0 when none is held.
    std::size_t GetBytes() const;
    void Clear();

protected:
    KelHeldPictureBase() = default;
    ~KelHeldPictureBase();
    std::shared_ptr<const void> Take() const;
    void Put(std::shared_ptr<const void> picture, std::size_t bytes, bool remakeable);

private:
    friend class KelPictureBudget;
    void CopyLocked(const KelHeldPictureBase& other);

    // Mutable: the budget lets go of pictures of objects that are otherwise const.
    mutable std::shared_ptr<const void> m_picture;
    mutable std::size_t m_bytes = 0;
    mutable bool m_remakeable = false;
    mutable bool m_listed = false;
    mutable std::list<KelHeldPictureBase*>::iterator m_place;
};

template <class Picture> class KelHeldPicture : public KelHeldPictureBase {
public:
    // Null when none is held; marks the picture as just used.
    std::shared_ptr<const Picture> Get() const { return std::static_pointer_cast<const Picture>(Take()); }
    // With `remakeable` false the picture stays until it is replaced or cleared.
    void Set(std::shared_ptr<const Picture> picture, std::size_t bytes, bool remakeable)
    {
        Put(std::move(picture), bytes, remakeable);
    }
};
