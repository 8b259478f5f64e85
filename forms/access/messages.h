#pragma once
// The layer's messages, in code page 437.
#include <string_view>

#include "platform/runtime/cp437.h"

namespace forms::access::messages {

using namespace platform::runtime::cp437::literals;

inline constexpr std::string_view engine_missing = "RAREVOZ nicht ladbar!";
inline constexpr std::string_view zone_range = "TERMPR: Zonenbereich überschritten!"_cp437;
inline constexpr std::string_view mask_invalid = "TERMPR: Maske ungültig!"_cp437;
inline constexpr std::string_view pool_overflow = "TERMPR: Pufferüberlauf. Maske nicht ladbar!"_cp437;
inline constexpr std::string_view zone_empty = "TERMPR: Zonenzeiger leer!";
inline constexpr std::string_view engine_error = "RAREVOZ ERROR: ";
inline constexpr std::string_view help_missing = "Programm PICTOAID nicht gefunden.";
// "Dateifehler " + status + " beim Kopieren der Hilfe" when F1 finds a help file missing
// and the shipped help cannot be copied into the folder ("Dateifehler 34 ..." disk full).
inline constexpr std::string_view help_copy_failed_before = "Dateifehler ";
inline constexpr std::string_view help_copy_failed_after = " beim Kopieren der Hilfe";
// "Programm " + NAME + " nicht gefunden." for a program that cannot be called.
inline constexpr std::string_view program_missing_before = "Programm ";
inline constexpr std::string_view program_missing_after = " nicht gefunden.";
// "Maske: '" + name + "' nicht gefunden" for a mask name the program does not hold.
inline constexpr std::string_view mask_missing_before = "Maske: '";
inline constexpr std::string_view mask_missing_after = "' nicht gefunden";

}  // namespace forms::access::messages
