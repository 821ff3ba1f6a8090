// device/platform/imgdecmp/image_decoders.h: one decoder per picture format, each refusing
// what it cannot read whole (nullopt) within the limits of image_decoding.h.
#pragma once

#include "device/platform/imgdecmp/image_decoding.h"

std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> data);
std::optional<DecodedImage> DecodeGif(std::span<const uint8_t> data, uint32_t transparent);
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> data);
