/*
 * Keeps the total size of held pictures near a limit shared by the whole process. Put and copying
 * count a picture's bytes, Take marks it as recently used, and Clear or destruction takes it off
 * the count. When the total passes the limit, remakeable pictures are dropped from the least
 * recently used end, so a holder may find itself empty later and Take then answers null. One mutex
 * guards the budget and the holders' fields; methods ending in Locked expect the caller to have
 * it.
 */
#include "graphics/KelPictureBudget.h"

#include <algorithm>

KelPictureBudget& KelPictureBudget::Get()
{
    // Never destroyed: objects of static lifetime may still let their pictures go at exit.
    static KelPictureBudget* const budget = new KelPictureBudget;
    return *budget;
}

std::size_t KelPictureBudget::GetLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_limit;
}

void KelPictureBudget::SetLimit(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_limit = bytes;
    // No picture is spared here, so a lowered limit takes effect at once.
    TrimLocked(nullptr);
}

std::size_t KelPictureBudget::GetHeldBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

std::size_t KelPictureBudget::GetPeakBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}

void KelPictureBudget::ResetPeak()
{
    std::lock_guard lock(m_mutex);
    m_peak = m_held;
}

void KelPictureBudget::AddLocked(KelHeldPictureBase& picture)
{
    m_held += picture.m_bytes;
    m_peak = std::max(m_peak, m_held);
    // A picture that cannot be remade counts towards the total but stays off the list, which keeps
    // TrimLocked from dropping it.
    if (picture.m_remakeable) {
        m_recent.push_front(&picture);
        picture.m_place = m_recent.begin();
        picture.m_listed = true;
    }
}

void KelPictureBudget::RemoveLocked(KelHeldPictureBase& picture)
{
    // Lets Clear and the destructor run on a holder that trimming has already emptied, without
    // subtracting twice.
    if (!picture.m_picture) {
        return;
    }
    m_held -= picture.m_bytes;
    if (picture.m_listed) {
        m_recent.erase(picture.m_place);
        picture.m_listed = false;
    }
    picture.m_picture.reset();
    picture.m_bytes = 0;
    picture.m_remakeable = false;
}

void KelPictureBudget::TouchLocked(KelHeldPictureBase& picture)
{
    if (picture.m_listed) {
        // Splicing moves the node itself, so m_place stays valid.
        m_recent.splice(m_recent.begin(), m_recent, picture.m_place);
    }
}

void KelPictureBudget::TrimLocked(const KelHeldPictureBase* keep)
{
    auto it = m_recent.end();
    // With a limit of 100 and pictures of 20, 20 and 90 from the oldest, the first two go (130,
    // 110, 90) and the third stays. The total can remain above the limit when only unlisted
    // pictures or the kept one are left.
    while (m_held > m_limit && it != m_recent.begin()) {
        --it;
        KelHeldPictureBase* oldest = *it;
        if (oldest == keep) {
            continue;
        }
        // Go on from its successor, which erasing it leaves valid.
        it = std::next(it);
        RemoveLocked(*oldest);
    }
}

// ---- one held picture ----

KelHeldPictureBase::KelHeldPictureBase(const KelHeldPictureBase& other)
{
    std::lock_guard lock(KelPictureBudget::Get().m_mutex);
    CopyLocked(other);
}

KelHeldPictureBase& KelHeldPictureBase::operator=(const KelHeldPictureBase& other)
{
    // Removing first would empty the source of a self-assignment.
    if (&other != this) {
        std::lock_guard lock(KelPictureBudget::Get().m_mutex);
        KelPictureBudget::Get().RemoveLocked(*this);
        CopyLocked(other);
    }
    return *this;
}

void KelHeldPictureBase::CopyLocked(const KelHeldPictureBase& other)
{
    if (!other.m_picture) {
        return;
    }
    KelPictureBudget& budget = KelPictureBudget::Get();
    m_picture = other.m_picture;
    // Both holders share one picture, yet its bytes are counted once for each.
    m_bytes = other.m_bytes;
    m_remakeable = other.m_remakeable;
    budget.AddLocked(*this);
    budget.TrimLocked(this);
}

KelHeldPictureBase::~KelHeldPictureBase()
{
    Clear();
}

bool KelHeldPictureBase::IsHeld() const
{
    std::lock_guard lock(KelPictureBudget::Get().m_mutex);
    return m_picture != nullptr;
}

std::size_t KelHeldPictureBase::GetBytes() const
{
    std::lock_guard lock(KelPictureBudget::Get().m_mutex);
    return m_bytes;
}

void KelHeldPictureBase::Clear()
{
    KelPictureBudget& budget = KelPictureBudget::Get();
    std::lock_guard lock(budget.m_mutex);
    budget.RemoveLocked(*this);
}

std::shared_ptr<const void> KelHeldPictureBase::Take() const
{
    KelPictureBudget& budget = KelPictureBudget::Get();
    std::lock_guard lock(budget.m_mutex);
    budget.TouchLocked(const_cast<KelHeldPictureBase&>(*this));
    // The caller's share keeps the picture alive even if the budget drops it afterwards.
    return m_picture;
}

void KelHeldPictureBase::Put(std::shared_ptr<const void> picture, std::size_t bytes, bool remakeable)
{
    KelPictureBudget& budget = KelPictureBudget::Get();
    std::lock_guard lock(budget.m_mutex);
    // The old picture leaves the count before the new one enters, and a null picture thus acts as
    // Clear.
    budget.RemoveLocked(*this);
    if (!picture) {
        return;
    }
    m_picture = std::move(picture);
    m_bytes = bytes;
    m_remakeable = remakeable;
    budget.AddLocked(*this);
    // Spares the new picture, even one larger than the limit by itself.
    budget.TrimLocked(this);
}
