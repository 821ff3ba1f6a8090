// device/gdi/pixel_art.h: the text format of our bitmap and icon resources.
//
//   ; a comment line
//   bitmap IDB_HEADITEM 130        kind (bitmap or icon), name, optional numeric id
//   size 12 4                      width and height, 1 to 1024
//   . #008080                      palette: one printable character (not ';'), a colour as
//   x #000000                      #RRGGBB, or "none" (icons only: transparent)
//   pixels                         then exactly HEIGHT rows of exactly WIDTH palette characters
//   x...x...x...
//
// Colours are written red, green, blue: the mask colour that programs name as the COLORREF
// 0x808000 is #008080. A row may carry trailing spaces or a CR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PixelArt {
    enum class Kind { Bitmap, Icon };
    Kind kind = Kind::Bitmap;
    std::string name;
    std::optional<int> id;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;          // 0x00RRGGBB, rows top to bottom
    std::vector<uint8_t> transparent;      // 1 where the palette said "none"
};

// nullopt when the text is not a well-formed resource (ERROR gets the reason).
std::optional<PixelArt> ParsePixelArt(std::string_view text, std::string* error = nullptr);
