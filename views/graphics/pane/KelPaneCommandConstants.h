#pragma once
// The messages, kind masks and limits the pane's commands share.

#include <cstdint>

inline constexpr std::uint32_t kKelPaneMsgMemory = 25028;        // "Memory insufficient.  Cannot continue."
inline constexpr std::uint32_t kKelPaneMsgIllegalFormat = 25010; // "Can not open event text file. ..."
inline constexpr std::uint32_t kKelPaneMsgBanner = 25049;        // the banner correction notice
inline constexpr std::uint32_t kKelPaneMsgNoMoreScripts = 25058;
inline constexpr std::uint32_t kKelPaneMsgNoSelectedEvent = 25064; // "The selected event doesn't exist. ..."
inline constexpr std::uint32_t kKelPaneAllGraphicsKinds = 2047;
inline constexpr std::uint32_t kKelPaneTimeLimit = 0x1FFFFF;
