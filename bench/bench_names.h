// The benchmarks the floor summary compares, by name.
#pragma once

// Gives each benchmark the one name that bench_main.cpp registers it under and the floor summary
// looks its time up by. The lookup matches the whole string, and a name without a recorded time
// yields -1. The sizes in the names are plain text: changing kGeneratedLines leaves them as they
// are.
inline constexpr const char* kClearPage = "floor_clearActivePage";
inline constexpr const char* kReadFile = "floor_read_file_65535";
inline constexpr const char* kFrameBundled = "frame_749";
inline constexpr const char* kFrameGenerated = "frame_65535";
inline constexpr const char* kStarFieldBundled = "starField_749";
inline constexpr const char* kStarFieldGenerated = "starField_65535";
inline constexpr const char* kStatusPanel = "statusPanel_plus_clear";
inline constexpr const char* kProjectGenerated = "projectEntry_65535";
inline constexpr const char* kTableWalkGenerated = "table_walk_65535";
inline constexpr const char* kFromCharsGenerated = "from_chars_65535x4";
inline constexpr const char* kLoadGenerated = "load_65535";
inline constexpr const char* kWindowSurface = "window_surface_1280x960";
inline constexpr const char* kTerminalLayout = "terminal_layout_200x60";
inline constexpr const char* kEmptyProcess = "floor_empty_process";
inline constexpr const char* kStartUpBundled = "startup_749";
inline constexpr const char* kStartUpGenerated = "startup_65535";
