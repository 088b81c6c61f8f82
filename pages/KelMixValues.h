#pragma once
// How a multi-event page shows a value the selected objects may not agree on, and how the author
// decides it. Each value carries a decided flag: after the load, whether every object of the value's
// kinds holds the representative's value; after the author's input, whether the page writes it.
//
//   numeric edit     undecided: empty (the edit allows empty text); decided once it holds text
//   list             undecided: its last entry, "<Not defined>"; decided on any other entry
//   colour with box  undecided: the box cleared and ">>" disabled; decided by checking the box
//   three-state box  2 (indeterminate) leaves the designation and its values alone; 0 and 1 write

#include <cstdint>
#include <vector>

class KelDisplayObject;
class KelTimeField;
class wxChoice;

template <class T> struct KelMixValue {
    T value{};
    bool decided = false;
};

// The first object's value, decided when every object holds the same.
template <class T, class Get>
KelMixValue<T> KelAgreeOn(const std::vector<KelDisplayObject*>& objects, Get get)
{
    KelMixValue<T> result;
    if (objects.empty()) {
        return result;
    }
    result.value = static_cast<T>(get(*objects.front()));
    result.decided = true;
    for (const KelDisplayObject* object : objects) {
        if (static_cast<T>(get(*object)) != result.value) {
            result.decided = false;
            break;
        }
    }
    return result;
}

// A designation: the first object's on (1) or off (0), 2 as soon as one object differs; 0 without any.
template <class Get> int KelAgreeOnDesignation(const std::vector<KelDisplayObject*>& objects, Get get)
{
    const KelMixValue<int> on =
        KelAgreeOn<int>(objects, [&](const KelDisplayObject& o) { return get(o) == 1; });
    return objects.empty() ? 0 : on.decided ? on.value : 2;
}

// The largest value among the objects whose designation is on; 0 when none is.
template <class Get, class On>
std::uint32_t KelLongestWhereOn(const std::vector<KelDisplayObject*>& objects, Get get, On on)
{
    std::uint32_t longest = 0;
    for (const KelDisplayObject* object : objects) {
        if (on(*object) == 1 && get(*object) > longest) {
            longest = get(*object);
        }
    }
    return longest;
}

// The value into the edit, which is emptied again when the value is undecided.
void KelShowMixValue(KelTimeField& field, const KelMixValue<std::uint32_t>& value);
// An edit that holds text decides the value; an empty one leaves it undecided. False, with the message
// unless `quiet`, for text that is no number.
bool KelReadMixValue(KelTimeField& field, KelMixValue<std::uint32_t>& value, bool quiet);

// "<Not defined>" after the list's real entries.
void KelAppendNotDefined(wxChoice* list);
void KelShowMixChoice(wxChoice* list, const KelMixValue<int>& value);
void KelReadMixChoice(const wxChoice* list, KelMixValue<int>& value);
