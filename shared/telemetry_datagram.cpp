/*
 * Turns telemetry channel descriptions and values into datagram bytes and reads them back. The
 * writers size the buffer for the whole datagram, then put the 8-byte head and the entries in one
 * after another. The readers take no running position: each works out where entry k starts from
 * its fixed size, so entries can be read in any order. A receiver reads the head first, as its
 * type tells which of the two entry readers fits.
 */
#include "shared/telemetry_datagram.h"

#include "platform/core/byte_io.h"

namespace shared {
namespace {

void writeHeader(platform::ByteWriter& w, std::int32_t type, std::int32_t sequence) {
    w.i32(type);
    w.i32(sequence);
}

}  // namespace

void WriteDescriptionsDatagram(std::int32_t sequence, std::span<const ChannelDescription> descriptions,
                               std::vector<std::uint8_t>& out) {
    // Resizing also drops the tail of a longer datagram when the buffer is reused; three
    // descriptions take 8 + 3 * 50 = 158 bytes.
    out.resize(kDatagramHeaderSize + ChannelDescription::kSize * descriptions.size());
    platform::ByteWriter w(out);
    writeHeader(w, kDescriptionsType, sequence);
    for (const auto& d : descriptions) {
        w.chars(d.Label);
        w.i16(d.ChanId);
        w.chars(d.Units);
    }
}

void WriteValuesDatagram(std::int32_t sequence, std::span<const float> values,
                         std::vector<std::uint8_t>& out) {
    out.resize(kDatagramHeaderSize + 4 * values.size());
    platform::ByteWriter w(out);
    writeHeader(w, kValuesType, sequence);
    for (float v : values) w.f32(v);
}

std::optional<DatagramHeader> ReadDatagramHeader(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < kDatagramHeaderSize) return std::nullopt;
    platform::ByteReader r(datagram);
    DatagramHeader h;
    h.Type = r.i32();
    h.Sequence = r.i32();
    return h;
}

ChannelDescription ReadChannelDescription(std::span<const std::uint8_t> datagram, std::size_t k) {
    // Description 2 starts at 8 + 50 * 2 = byte 108.
    platform::ByteReader r(datagram, kDatagramHeaderSize + ChannelDescription::kSize * k);
    ChannelDescription d;
    d.Label = r.chars<32>();
    d.ChanId = r.i16();
    d.Units = r.chars<16>();
    return d;
}

float ReadChannelValue(std::span<const std::uint8_t> datagram, std::size_t k) {
    platform::ByteReader r(datagram, kDatagramHeaderSize + 4 * k);
    return r.f32();
}

}  // namespace shared
