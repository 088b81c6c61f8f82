#pragma once
// Bitmap-text events reach the content as bitmaps: before a build each one gets a temporary registered
// bitmap of its rendered text and the render values the sequences write. The pass is a scope: whatever
// way the build leaves (refused, failed, thrown), its destructor removes the bitmaps, releases their
// numbers and clears the events' render values.

#include <string>
#include <utility>
#include <vector>

class KelBitmapTextEvent;
class KelDataRoot;
class KelGraphicsTrack;

class QuorBitmapTextPass {
public:
    explicit QuorBitmapTextPass(KelDataRoot& root) : m_root(root) {}
    ~QuorBitmapTextPass();
    QuorBitmapTextPass(const QuorBitmapTextPass&) = delete;
    QuorBitmapTextPass& operator=(const QuorBitmapTextPass&) = delete;

    // False with the error text when an event finds no free object number (20116).
    bool Run(std::string& error);

private:
    void Undo();

    KelDataRoot& m_root;
    std::vector<std::pair<KelGraphicsTrack*, int>> m_bitmaps;
    std::vector<KelBitmapTextEvent*> m_events;
};

// Nearest integer, halves away from zero.
int QuorRoundHalfAway(double value);
