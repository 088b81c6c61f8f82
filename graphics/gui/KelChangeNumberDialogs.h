#pragma once
// The Change Object Number dialog (3828) over the rows' numbers, with its Change Number dialog (3827);
// true after OK with the pairs of old and new numbers that differ.

#include <cstdint>
#include <string>
#include <vector>

class KelObjectRegistration;
class wxWindow;

bool KelRunChangeObjectNumber(wxWindow* parent, const KelObjectRegistration& rows,
                              std::int32_t selectedNumber, std::vector<std::string>& oldNumbers,
                              std::vector<std::string>& newNumbers);
