#pragma once
// The help module's texts, written in UTF-8 and kept in code page 437.
#include <string_view>

#include "platform/runtime/cp437.h"

namespace help::messages {

using namespace platform::runtime::cp437::literals;

// On the plain console when the module is started without a help library named.
inline constexpr std::string_view alone_first = "Dieses Programm ist das Hilfeprogramm für Pictora."_cp437;
inline constexpr std::string_view alone_second = "Aufruf nur durch Pictora!.";

// "Dateifehler 35 bei Datei HREF"
inline constexpr std::string_view file_error_before = "Dateifehler ";
inline constexpr std::string_view file_error_middle = " bei Datei ";

// "Maske: 'Tasten' nicht gefunden", and in the reference dialog with the hint to go on.
inline constexpr std::string_view mask_missing_before = "Maske: '";
inline constexpr std::string_view mask_missing_after = "' nicht gefunden";
inline constexpr std::string_view typed_mask_missing_after = "' nicht gefunden! Weiter mit der ESC-Taste.";

}  // namespace help::messages
