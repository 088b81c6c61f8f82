#pragma once
// What the Generate command decides without a window: the terminal the document asks for, the build
// options of the final write, the Pellinor character code stored before it, the default file name and
// the rules an output path must meet. The dialogs and vosk-generate --check share them.

#include "content/builder/QuorBuilder.h"
#include "content/generate/KelGenerateChecker.h"

#include <cstdint>
#include <string>

class KelDataRoot;

// 0 TQ-3, 1 ZU-5, 2 TQ-7: taken from the score track's number when there is sound data, else from the
// document's generate-as-TQ-7 flag.
int KelGenerateTerminalIndex(const KelDataRoot& root);
// 2, 1 or 0: the generation the board radios (TW-53, TW-73) check for.
int KelGenerateDocumentLevel(const KelDataRoot& root);
// 3 for index 0, 5 for index 1, 7 for every other (TW-53 and TW-73 write TQ-7 content).
int KelGenerateTargetOf(int terminalIndex);
// The check of index 0, 1 or 2; false for any other index.
bool KelRunGenerateCheck(KelGenerateChecker& checker, int index, std::string& text);
// Board types of the playback board; any other answer means no board.
bool KelIsPlaybackBoard(int deviceType);
// The report of board mode without a board.
std::string KelBoardMissingReport();

// The check the dialog runs when it opens, for the document's own terminal, with its report; in board
// mode without a board the report says so and the check fails.
bool KelRunDocumentCheck(KelGenerateChecks& checks, int deviceType, std::string& report);

// The options of the final write (the Pellinor character code index: 0 PDC, 1 UTF-8).
void KelFillGenerateOptions(QuorBuildOptions& options, KelDataRoot& root, int terminalIndex,
                            std::uint8_t graphicsOff, bool pellinor, int characterCodeIndex);
// Pellinor: the contents information and every graphics track take the code type before the write.
void KelApplyGenerateCodeType(KelDataRoot& root, std::uint8_t codeType);

// The document's file name without folder and extension, or its title when it was never saved; then
// ".mmf".
std::string KelDefaultQuorFileName(const std::string& documentPath, const std::string& title);
// The folder and the file name as one path.
std::string KelJoinQuorPath(const std::string& folder, const std::string& name);
// False when the output path cannot be a file: a doubled separator before a folder that is not there,
// no file name, a name of blanks only, or a character a file name may not hold.
bool KelIsValidQuorOutputPath(const std::string& path);
// Unless the extension is exactly ".mmf", ".m3f" or ".mqf", ".mmf" is appended to the whole path.
std::string KelWithQuorExtension(const std::string& path);
// The folder part of a path (without the separator before the file name).
std::string KelQuorFolderOf(const std::string& path);
