// Translation of a Windows metafile into an enhanced metafile of the same meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The Windows metafile's bytes (from its own header, without a placeable header) as enhanced
// records: a header whose bounds are the window's origin and extent (else the box of the drawn
// points), points widened to 32 bits, objects in the same table slots, records without an
// enhanced counterpart left out, an end record. None when the file is damaged: a size or count
// that leaves its record or the file, a record shorter than its function's parameters.
std::optional<std::vector<std::uint8_t>> wmf_TranslateWinMetaFile(std::span<const std::uint8_t> bytes);
