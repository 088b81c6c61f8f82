/*
 * Turns a document into a content file and hands the bytes to a disk file, a sink or a buffer. The
 * three builders check their pointers, then go through RunBuild, which brings the contents type up
 * to date, runs the builder and copies its findings back into the caller's options. Bytes are
 * handed on only after a successful build.
 */
#include "content/generate/QuorBuildEntry.h"

#include "content/generate/QuorLengthCheck.h"
#include "core/accessor/KelDataAccessor.h"
#include "platform/KelFileIo.h"
#include "resources/strings/KelStrings.h"

#include <string_view>

namespace {

// The steps every entry point shares; the builder's file is moved out on success.
bool RunBuild(QuorBuildOptions& options, std::vector<std::uint8_t>& file)
{
    // The contents type follows the tracks the document holds now.
    KelDataAccessor(*options.root).UpdateContentsType();
    QuorBuilder builder;
    builder.SetOptions(options);
    const bool built = builder.Build();
    // Copied before the result is tested, so the caller has the error text and the sequence
    // figures after a failed build too.
    options.errorText = builder.GetErrorText();
    options.sequenceFlag = builder.GetSequenceFlag();
    options.longestSequence = builder.GetLongestSequence();
    if (built) {
        file = builder.TakeFile();
    }
    return built;
}

} // namespace

bool WriteBytesToFile(long long length, const char* path, const std::uint8_t* bytes)
{
    if (path == nullptr || bytes == nullptr || length < 0) {
        return false;
    }
    return KelFileIo::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
}

bool GenerateQuorFile(const char* path, QuorBuildOptions& options)
{
    if (path == nullptr || options.root == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> file;
    // A sequence flag of 0 counts as a failure here; the play and check paths do not test it.
    if (!RunBuild(options, file) || options.sequenceFlag == 0) {
        return false;
    }
    return WriteBytesToFile(static_cast<long long>(file.size()), path, file.data());
}

bool BuildQuorForPlay(const QuorByteSink& sink, QuorBuildOptions& options)
{
    if (!sink || options.root == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> file;
    return RunBuild(options, file) && sink(file.data(), file.size());
}

bool BuildQuorForCheck(std::vector<std::uint8_t>& buffer, QuorBuildOptions& options)
{
    if (options.root == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> file;
    if (!RunBuild(options, file)) {
        return false;
    }
    // Checked before the move, so a reported length leaves the caller's buffer as it was.
    if (const std::uint32_t message = QuorLengthCheck(file.data(), file.size(), 1); message != 0) {
        options.errorText = KelLoadString(message);
        return false;
    }
    buffer = std::move(file);
    return true;
}
