#pragma once
// The three ways a document becomes content: written to disk for the Generate command, into a byte sink
// for the player, into a buffer with the total-length check for the Generate checks.

#include "content/builder/QuorBuilder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Receives the whole file in one call; false when it could not take it.
using QuorByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t length)>;

bool GenerateQuorFile(const char* path, QuorBuildOptions& options);
bool BuildQuorForPlay(const QuorByteSink& sink, QuorBuildOptions& options);
bool BuildQuorForCheck(std::vector<std::uint8_t>& buffer, QuorBuildOptions& options);

// Written to a temporary file beside the target and renamed over it when complete, so a failed write
// leaves the previous file as it was. False for a null path or bytes, a negative length or a failed write.
bool WriteBytesToFile(long long length, const char* path, const std::uint8_t* bytes);
