/*
 * Holds how a graphics event looks and moves, and changes it along one path. Most setters go
 * through ChangeField, which may drop an unchanged value, and then ApplySetter, which records the
 * old state, announces, stores and marks the document in the order a rule table gives. Setters
 * that change several fields at once call ApplySetter themselves. A new object takes its colours
 * and coordinate flags from the default parameter set of its block's graphics track.
 * RemoveMoveStep works outside this path and only records the state.
 */
#include "graphics/KelDisplayObject.h"

#include "core/KelAccessGuard.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "graphics/KelBlock.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t kMsgTooManyMoveEntries = 25029;
constexpr std::uint32_t kMsgMemoryInsufficient = 25028;

constexpr std::int32_t kLayoutMin = 0;
constexpr std::int32_t kLayoutMax = 127;
constexpr std::int32_t kPlainMin = -2048;
constexpr std::int32_t kPlainMax = 2047;

// What each setter pattern does: compare first (nothing happens when unchanged), announce 0x20002
// before the store, the hint after it (0 for none), mark the document modified.
struct SetterRule {
    bool compares;
    bool hintBefore;
    std::uint32_t hintAfter;
    bool marksModified;
};

// The pattern's number is the index into the table, so the rows must stay in the order of the
// enum, and a new pattern needs its row at the same place.
const SetterRule& RuleOf(KelSetterPattern pattern)
{
    static constexpr SetterRule kRules[] = {
        {true, true, kKelHintEventChanged, true},   // A
        {false, true, kKelHintEventChanged, true},  // A'
        {true, false, kKelHintEventChanged, true},  // B
        {false, false, kKelHintEventChanged, true}, // B'
        {false, false, 0, true},                    // C
        {false, false, kKelHintEventChanged, false}, // D
        {true, true, kKelHintEventMoved, false},    // P
        {false, true, kKelHintEventChanged, false}, // A' without marking the document modified
    };
    return kRules[static_cast<int>(pattern)];
}

// Both ends belong to the range. On a layout axis 200 becomes 127 and -3 becomes 0; on the other
// systems both pass unchanged, and 3000 becomes 2047.
std::int32_t ClampCoordinate(std::int32_t value, std::uint32_t system)
{
    return system == kKelCoordLayout ? std::clamp(value, kLayoutMin, kLayoutMax)
                                     : std::clamp(value, kPlainMin, kPlainMax);
}

} // namespace

// Sets fixed colours first and lets the track's default set replace them; without a block or
// graphics track parameters they remain. The fields are written directly, so construction records
// and announces nothing.
KelDisplayObject::KelDisplayObject(KelDataRoot* root, KelBlock* block) : KelGraphicsEvent(root, block)
{
    m_display.textColor.SetColor(0x000000);
    m_display.transparentColor.SetColor(0x000000);
    m_wipe.textColorAfter.SetColor(0x0000FF);
    const KelGraphicsTrackParams* params = block ? KelFindGraphicsTrackParams(block->GetTrack()) : nullptr;
    if (!params) {
        return;
    }
    const auto take = [this](const KelParamType& set) {
        m_display.coordinateFlags = set.coordinateFlags;
        m_display.textColor = set.textColor;
        m_display.backdropColor = set.backgroundColor;
        m_display.thirdColor = set.edgeColor;
        m_display.transparent = set.transparent;
        m_display.transparentColor = set.transparentColor;
        m_wipe.textColorAfter = set.textChangedColor;
        m_wipe.backdropColorAfter = set.backgroundChangedColor;
        m_wipe.thirdColorAfter = set.edgeChangedColor;
    };
    // Read in place where the track allows it: a copy of the set costs as much as the rest here.
    if (const KelParamType* set = params->FindParamType(kKelDefaultParamNumber)) {
        take(*set);
    } else {
        // The track could not give the set in place, so it fills a local copy, which only has to
        // last for this one call.
        KelParamType copy;
        params->GetParamType(kKelDefaultParamNumber, copy);
        take(copy);
    }
}

KelDisplayObject::KelDisplayObject(const KelDisplayObject& other)
    : KelGraphicsEvent(other), KelWordHolder(other), m_display(other.m_display), m_wipe(other.m_wipe),
      m_wipeSequenceDesignation(other.m_wipeSequenceDesignation), m_wipeSequence(other.m_wipeSequence),
      m_fade(other.m_fade), m_moveStep(other.m_moveStep), m_banner(other.m_banner), m_blink(other.m_blink),
      m_colorBlink(other.m_colorBlink), m_resizable(other.m_resizable), m_movePathShown(other.m_movePathShown),
      m_parameter(other.m_parameter)
{
    // The list owns its entries through unique_ptr, so each one is copied anew. The copy and the
    // original can then change or drop entries without touching each other's.
    m_moveEntries.reserve(other.m_moveEntries.size());
    for (const auto& entry : other.m_moveEntries) {
        m_moveEntries.push_back(std::make_unique<KelMoveEntry>(*entry));
    }
}

KelDisplayObject::~KelDisplayObject() = default;

// Every change made through here has the same order: record, announce, store, announce again, mark
// modified. The rule switches single stages off, but recording is not optional for an event in a
// block.
template <class Store> void KelDisplayObject::ApplySetter(KelSetterPattern pattern, Store store)
{
    const SetterRule& rule = RuleOf(pattern);
    if (!GetParent()) {
        // An event no block holds yet (a reader or an import filling it) has nothing to record or
        // announce; the store and the modified mark are all that is left.
        store();
        if (rule.marksModified) {
            MarkModified();
        }
        return;
    }
    // Has to come before the store, or the recorded state would already hold the new value.
    RecordBeforeChange();
    KelAccessGuard guard(GetParent(), this);
    if (rule.hintBefore) {
        // The first announcement is this same hint for each pattern that has one; only the second
        // is taken from the rule.
        Announce(kKelHintEventChanged);
    }
    store();
    if (rule.hintAfter != 0) {
        Announce(rule.hintAfter);
    }
    if (rule.marksModified) {
        MarkModified();
    }
}

// With a comparing pattern an equal value ends here, with nothing recorded, announced or marked.
// The other patterns go through the whole course even when the value stays the same.
template <class T> void KelDisplayObject::ChangeField(KelSetterPattern pattern, T& field, const T& value)
{
    if (RuleOf(pattern).compares && field == value) {
        return;
    }
    ApplySetter(pattern, [&] { field = value; });
}

// Gives the milliseconds per tick of the block's track, and 1 when there is no block or its track
// is not a graphics track. The result is never below 1, so SetLifetime can multiply by it.
int KelDisplayObject::GetTrackTimeBase() const
{
    const KelBlock* parent = GetParent();
    const KelTrack* track = parent ? parent->GetTrack() : nullptr;
    if (!KelIsGraphicsTrack(track)) {
        return 1;
    }
    const int msPerTick = TimebaseCodeToMs(track->GetTimebase());
    // An unknown time base counts as 1 ms per tick, the finest the content knows.
    return msPerTick > 0 ? msPerTick : 1;
}

// Caps the lifetime at the longest effect in ticks times the track's milliseconds per tick, so at
// 10 ms per tick the cap is ten times the tick count. An event outside a block has no track to
// measure by and is not capped here.
std::uint32_t KelDisplayObject::SetLifetime(std::uint32_t lifetime)
{
    if (GetParent()) {
        // The product is formed in 64 bits so that it cannot wrap. Casting the result back loses
        // nothing, since it is never larger than the lifetime passed in.
        const std::uint64_t limit =
            std::uint64_t{kKelLongestEffectTicks} * static_cast<std::uint64_t>(GetTrackTimeBase());
        lifetime = static_cast<std::uint32_t>(std::min<std::uint64_t>(lifetime, limit));
    }
    return KelGraphicsEvent::SetLifetime(lifetime);
}

// ---- parameter set ----

void KelDisplayObject::SetParameter(std::uint8_t number)
{
    ChangeField(KelSetterPattern::P, m_parameter, number);
}

// Tells whether the colours or the transparency have moved away from the numbered set; without
// graphics track parameters the answer is false. The coordinate flags are not compared, although a
// new object takes them from the set.
bool KelDisplayObject::DiffersFromParameter(std::uint8_t number) const
{
    const KelBlock* parent = GetParent();
    const KelGraphicsTrackParams* params = parent ? KelFindGraphicsTrackParams(parent->GetTrack()) : nullptr;
    if (!params) {
        return false;
    }
    KelParamType set;
    params->GetParamType(number, set);
    // Transparency is compared as yes or no, so stored values of 1 and 2 count as equal.
    return m_display.textColor != set.textColor || m_display.backdropColor != set.backgroundColor ||
           m_display.thirdColor != set.edgeColor || (m_display.transparent != 0) != (set.transparent != 0) ||
           m_display.transparentColor != set.transparentColor || m_wipe.textColorAfter != set.textChangedColor ||
           m_wipe.backdropColorAfter != set.backgroundChangedColor ||
           m_wipe.thirdColorAfter != set.edgeChangedColor;
}

// ---- display record ----

void KelDisplayObject::GetDisplayRecord(KelDisplayRecord& out) const
{
    out = m_display;
}

// Stores the record as it comes, coordinates included: the clamping of SetCoordinates does not
// happen here.
void KelDisplayObject::SetDisplayRecord(const KelDisplayRecord& record)
{
    ChangeField(KelSetterPattern::APrime, m_display, record);
}

// Changes only the flags. Coordinates already stored are not clamped to the new systems, so a
// caller setting both should set the flags first.
void KelDisplayObject::SetCoordinateFlags(std::uint32_t flags)
{
    ChangeField(KelSetterPattern::A, m_display.coordinateFlags, flags);
}

void KelDisplayObject::SetCoordinates(std::int32_t x, std::int32_t y)
{
    // Clamping comes before the comparison, so a request beyond the edge is no change when the
    // object is already there: at x 127 on a layout axis, asking for 200 with the same y returns
    // without a record or hint.
    x = ClampCoordinate(x, KelXSystem(m_display.coordinateFlags));
    y = ClampCoordinate(y, KelYSystem(m_display.coordinateFlags));
    if (x == m_display.x && y == m_display.y) {
        return;
    }
    // Both coordinates are stored under one call, which gives one record and one pair of hints
    // instead of two.
    ApplySetter(KelSetterPattern::A, [&] {
        m_display.x = x;
        m_display.y = y;
    });
}

void KelDisplayObject::SetTextColor(const KelColor& color)
{
    ChangeField(KelSetterPattern::B, m_display.textColor, color);
}

void KelDisplayObject::SetBackdropColor(const KelColor& color)
{
    ChangeField(KelSetterPattern::B, m_display.backdropColor, color);
}

void KelDisplayObject::SetThirdColor(const KelColor& color)
{
    ChangeField(KelSetterPattern::B, m_display.thirdColor, color);
}

void KelDisplayObject::SetTransparent(bool transparent)
{
    // This pattern does not compare, so setting the present value is still recorded, announced and
    // marked. The flag is turned into the field's own type because ChangeField takes one type for
    // both arguments.
    ChangeField(KelSetterPattern::BPrime, m_display.transparent, std::uint32_t{transparent ? 1u : 0u});
}

void KelDisplayObject::SetTransparentColor(const KelColor& color)
{
    ChangeField(KelSetterPattern::B, m_display.transparentColor, color);
}

void KelDisplayObject::SetDisplayPlane(std::uint32_t plane)
{
    // ApplySetter does not compare by itself, so the unchanged case has to be caught here.
    if (plane == m_display.plane) {
        return;
    }
    ApplySetter(KelSetterPattern::B, [&] {
        m_display.plane = plane;
        // The snapshot is taken again after the store, as it always was; within one step it is a no-op.
        RecordBeforeChange();
    });
}

// Works on a copy of the move record and stores it whole at the end, so the list itself is
// untouched while the dialog is open.
bool KelDisplayObject::AddMoveEntryByDialog(KelWindowRef parent, int x, int y, const void* pageContext)
{
    KelMoveRecord copy;
    GetMoveRecord(copy);
    // A full list is refused before the dialog opens, so nobody fills in an entry that could not
    // be added.
    if (copy.entries.size() >= kKelMostMoveEntries) {
        KelMessageBoxId(kMsgTooManyMoveEntries, KelMsgIcon::Error);
        return false;
    }
    KelMoveDialogValues values;
    values.x = x;
    values.y = y;
    values.pageContext = pageContext;
    KelGraphicsEditSink* sink = KelGetGraphicsEditSink();
    values.timeBase = GetTrackTimeBase();
    if (sink && sink->ShowMoveDialog(parent, values)) {
        try {
            // Packs the two coordinate systems into one number, the x system in bits 2 and 3 and
            // the y system in bits 0 and 1: x system 2 with y system 1 gives 2 * 4 + 1 = 9.
            copy.entries.push_back(
                {(values.xSystem & 3) * 4 + (values.ySystem & 3), values.x, values.y, values.time});
        } catch (const std::bad_alloc&) {
            KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
            return false;
        }
    }
    SetMoveRecord(copy);
    return true;
}

// ---- wipe ----

void KelDisplayObject::SetWipeRecord(const KelWipeRecord& record)
{
    ChangeField(KelSetterPattern::APrime, m_wipe, record);
}

// Returns the time from before the call, which is why it is read ahead of the store. An unchanged
// time is returned without any record or hint.
std::uint32_t KelDisplayObject::SetWipeTime(std::uint32_t time)
{
    const std::uint32_t old = m_wipe.time;
    ChangeField(KelSetterPattern::B, m_wipe.time, time);
    return old;
}

// Recorded and announced, but the document is not marked modified, unlike the designations of
// fade, banner and blink further down.
void KelDisplayObject::SetWipeDesignation(std::uint8_t flag)
{
    ChangeField(KelSetterPattern::D, m_wipe.designation, std::uint32_t{flag});
}

// The three colours after the wipe are stored and mark the document, but send no hint. The colours
// before the wipe do announce their change, so a caller cannot count on the same notice here.
void KelDisplayObject::SetTextColorAfterWipe(const KelColor& color)
{
    ChangeField(KelSetterPattern::C, m_wipe.textColorAfter, color);
}

void KelDisplayObject::SetBackdropColorAfterWipe(const KelColor& color)
{
    ChangeField(KelSetterPattern::C, m_wipe.backdropColorAfter, color);
}

void KelDisplayObject::SetThirdColorAfterWipe(const KelColor& color)
{
    ChangeField(KelSetterPattern::C, m_wipe.thirdColorAfter, color);
}

// ---- wipe sequence ----

void KelDisplayObject::GetWipeSequenceRecord(KelWipeSequenceRecord& out) const
{
    out.designation = m_wipeSequenceDesignation;
    out.durations = m_wipeSequence;
}

// Replaces designation and durations together, so no hint goes out while one is new and the other
// still old. Equal content is not filtered out.
void KelDisplayObject::SetWipeSequenceRecord(const KelWipeSequenceRecord& record)
{
    ApplySetter(KelSetterPattern::APrime, [&] {
        m_wipeSequenceDesignation = record.designation;
        m_wipeSequence = record.durations;
    });
}

void KelDisplayObject::SetWipeSequenceDesignation(std::uint8_t flag)
{
    ChangeField(KelSetterPattern::D, m_wipeSequenceDesignation, flag);
}

// ---- fade ----

void KelDisplayObject::SetFadeRecord(const KelFadeRecord& record)
{
    ChangeField(KelSetterPattern::C, m_fade, record);
}

void KelDisplayObject::SetFadeDesignation(std::uint8_t flag)
{
    ChangeField(KelSetterPattern::C, m_fade.designation, flag);
}

// Zero selects the style of the fade in; any other number selects the fade out. SetFadeTime reads
// its argument the same way.
void KelDisplayObject::SetFadeStyle(int which, std::uint8_t style)
{
    ChangeField(KelSetterPattern::C, which == 0 ? m_fade.inStyle : m_fade.outStyle, style);
}

void KelDisplayObject::SetFadeTime(int which, std::uint32_t time)
{
    ChangeField(KelSetterPattern::C, which == 0 ? m_fade.inTime : m_fade.outTime, time);
}

// ---- move ----

void KelDisplayObject::GetMoveRecord(KelMoveRecord& out) const
{
    out.step = m_moveStep;
    // The caller may pass a record it has used before, so its old entries are dropped first.
    out.entries.clear();
    for (const auto& entry : m_moveEntries) {
        out.entries.push_back(*entry);
    }
}

// Builds the new list before anything is recorded, so running out of memory leaves the object as
// it was. The swap leaves the old entries in the local list, which deletes them on return;
// pointers got from GetMoveStepAt are invalid after that.
void KelDisplayObject::SetMoveRecord(const KelMoveRecord& record)
{
    MoveList entries;
    entries.reserve(record.entries.size());
    for (const KelMoveEntry& entry : record.entries) {
        entries.push_back(std::make_unique<KelMoveEntry>(entry));
    }
    ApplySetter(KelSetterPattern::C, [&] {
        m_moveStep = record.step;
        m_moveEntries.swap(entries);
    });
}

void KelDisplayObject::SetMoveStep(std::uint32_t step)
{
    ChangeField(KelSetterPattern::C, m_moveStep, step);
}

// Gives null for an index outside the list. The entry stays owned by this object, and a change
// made through the pointer passes by ApplySetter, so it is neither recorded nor announced.
KelMoveEntry* KelDisplayObject::GetMoveStepAt(int index) const
{
    if (index < 0 || index >= GetMoveStepCount()) {
        return nullptr;
    }
    return m_moveEntries[static_cast<std::size_t>(index)].get();
}

void KelDisplayObject::AddMoveStep(std::unique_ptr<KelMoveEntry> entry)
{
    if (!entry) {
        return;
    }
    // Makes room ahead of the setter, so that the push_back inside it needs no memory and cannot
    // fail after the change was recorded and announced. A failure here leaves the list unchanged.
    m_moveEntries.reserve(m_moveEntries.size() + 1);
    ApplySetter(KelSetterPattern::APrimeQuiet, [&] { m_moveEntries.push_back(std::move(entry)); });
}

// Finds the entry by its address, not its content, and hands it to the caller, or null when it is
// not in the list. The state is recorded before the search, even if nothing is found; hints and
// the modified mark do not come from here.
std::unique_ptr<KelMoveEntry> KelDisplayObject::RemoveMoveStep(const KelMoveEntry* entry)
{
    RecordBeforeChange();
    auto it = std::find_if(m_moveEntries.begin(), m_moveEntries.end(),
                           [entry](const auto& e) { return e.get() == entry; });
    if (it == m_moveEntries.end()) {
        return nullptr;
    }
    // The entry is moved out first, because erasing the slot while it still owned the entry would
    // delete it.
    std::unique_ptr<KelMoveEntry> removed = std::move(*it);
    m_moveEntries.erase(it);
    return removed;
}

// ---- banner ----

void KelDisplayObject::SetBannerRecord(const KelBannerRecord& record)
{
    ChangeField(KelSetterPattern::C, m_banner, record);
}

void KelDisplayObject::SetBannerDesignation(std::uint8_t flag)
{
    ChangeField(KelSetterPattern::C, m_banner.designation, flag);
}

// Changes only the bits of the mask and keeps the rest. With flags 5, switching mask 2 on gives 7
// and switching mask 4 off gives 1.
void KelDisplayObject::ChangeBannerFlags(std::uint32_t mask, bool on)
{
    ChangeField(KelSetterPattern::C, m_banner.flags, on ? (m_banner.flags | mask) : (m_banner.flags & ~mask));
}

// Takes a whole flag word but uses only its type bit; the direction and turn bits of the argument
// have no effect. SetBannerDirection treats its own bit likewise.
void KelDisplayObject::SetBannerType(std::uint32_t flags)
{
    ChangeBannerFlags(kKelBannerTypeBit, (flags & kKelBannerTypeBit) != 0);
}

void KelDisplayObject::SetBannerDirection(std::uint32_t flags)
{
    ChangeBannerFlags(kKelBannerDirectionBit, (flags & kKelBannerDirectionBit) != 0);
}

// An odd number asks for the positive turn, an even one for the negative. SetTurnDirection picks
// its bit by the same rule, so the two match for any number.
int KelDisplayObject::GetTurnDirection(int which) const
{
    const std::uint32_t bit = (which & 1) ? kKelBannerPositiveTurnBit : kKelBannerNegativeTurnBit;
    return (m_banner.flags & bit) ? 1 : 0;
}

void KelDisplayObject::SetTurnDirection(int which, int on)
{
    const std::uint32_t bit = (which & 1) ? kKelBannerPositiveTurnBit : kKelBannerNegativeTurnBit;
    // Only the low byte counts: 1 switches the turn on, while 256 switches it off.
    ChangeBannerFlags(bit, (on & 0xFF) != 0);
}

// The banner's sizes, positions and time are stored as given, without a range check and without a
// hint.
void KelDisplayObject::SetWindowSize(std::uint32_t size)
{
    ChangeField(KelSetterPattern::C, m_banner.windowSize, size);
}

void KelDisplayObject::SetMarginSize(std::uint32_t size)
{
    ChangeField(KelSetterPattern::C, m_banner.marginSize, size);
}

void KelDisplayObject::SetBannerStartPosition(std::uint32_t position)
{
    ChangeField(KelSetterPattern::C, m_banner.startPosition, position);
}

void KelDisplayObject::SetBannerMoveDistance(std::uint32_t distance)
{
    ChangeField(KelSetterPattern::C, m_banner.moveDistance, distance);
}

void KelDisplayObject::SetBannerTime(std::uint32_t time)
{
    ChangeField(KelSetterPattern::C, m_banner.time, time);
}

// ---- blink and colour blink ----

void KelDisplayObject::SetBlinkRecord(const KelBlinkRecord& record)
{
    ChangeField(KelSetterPattern::C, m_blink, record);
}

void KelDisplayObject::SetBlinkDesignation(std::uint8_t flag)
{
    ChangeField(KelSetterPattern::C, m_blink.designation, flag);
}

// The blink times and counts are not limited or checked against each other; zero is stored like
// any other value.
void KelDisplayObject::SetBlinkDisplayTime(std::uint32_t time)
{
    ChangeField(KelSetterPattern::C, m_blink.displayTime, time);
}

void KelDisplayObject::SetBlinkNonDisplayTime(std::uint32_t time)
{
    ChangeField(KelSetterPattern::C, m_blink.nonDisplayTime, time);
}

void KelDisplayObject::SetBlinkCount(std::uint32_t count)
{
    ChangeField(KelSetterPattern::C, m_blink.count, count);
}

// Replaces all colour blink values under one record of the old state, where the single setters
// below would each go through the setter path on their own.
void KelDisplayObject::SetColorBlinkRecord(const KelColorBlinkRecord& record)
{
    ChangeField(KelSetterPattern::C, m_colorBlink, record);
}

void KelDisplayObject::SetColorBlinkDesignation(std::uint8_t flag)
{
    ChangeField(KelSetterPattern::C, m_colorBlink.designation, flag);
}

void KelDisplayObject::SetColorBlinkNormalTime(std::uint32_t time)
{
    ChangeField(KelSetterPattern::C, m_colorBlink.normalTime, time);
}

void KelDisplayObject::SetColorBlinkWipedTime(std::uint32_t time)
{
    ChangeField(KelSetterPattern::C, m_colorBlink.wipedTime, time);
}

void KelDisplayObject::SetColorBlinkCount(std::uint32_t count)
{
    ChangeField(KelSetterPattern::C, m_colorBlink.count, count);
}

// ---- dragging ----

KelDisplayObject::Cursor KelDisplayObject::SetDragCursor(int /*hitCode*/) const
{
    return Cursor::Arrow;
}

// Moves the rectangle so that its corner lies at (x, y) and keeps its size: (10, 10, 30, 20)
// dragged to (50, 40) becomes (50, 40, 70, 50). Only the caller's rectangle changes, not the
// object, and the hit code comes back unaltered.
int KelDisplayObject::ApplyDrag(int hitCode, KelRect& rect, int x, int y, int /*extra1*/, int /*extra2*/) const
{
    const int width = rect.Width();
    const int height = rect.Height();
    rect = {x, y, x + width, y + height};
    // Matters only for a rectangle that came in reversed: a width of -20 at x 50 gives 50 to 30,
    // which is turned into 30 to 50.
    if (rect.left > rect.right) {
        std::swap(rect.left, rect.right);
    }
    if (rect.top > rect.bottom) {
        std::swap(rect.top, rect.bottom);
    }
    return hitCode;
}
