// The selection receiver's parsing: any sequence of owner answers and chunks, of any type,
// format and size, against the transfer's rules. Whatever arrives, the text it gives is valid
// UTF-8, holds no line break and fits the limit.

#include "desktop/selection/PastedText.h"
#include "desktop/selection/SelectionTransfer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// True when cleaning the text as UTF-8, with its own length as the limit, leaves it unchanged.
bool IsCleanUtf8(const std::string& text) {
    return CleanPastedText(text, TextEncoding::Utf8, text.size()) == text;
}

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    // Past the end a read gives 0 instead of failing, so a short input still builds a whole event.
    std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
    std::string_view Bytes(std::size_t count) {
        // Clamped to the bytes remaining, so a length past the end takes only what is left.
        const std::size_t n = std::min(count, size_ - std::min(at_, size_));
        const std::string_view bytes(reinterpret_cast<const char*>(data_) + at_, n);
        at_ += n;
        return bytes;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Each reading takes a type byte, a format byte (format 0 included), two length bytes, then up to
// that many bytes.
PropertyReading NextReading(Reader& in) {
    static constexpr PropertyType kTypes[] = {PropertyType::Missing, PropertyType::Utf8Text,
                                              PropertyType::Latin1Text, PropertyType::Incremental,
                                              PropertyType::Other};
    static constexpr int kFormats[] = {8, 16, 32, 0};
    PropertyReading reading;
    reading.type = kTypes[in.Byte() % 5];
    reading.format = kFormats[in.Byte() % 4];
    // Two bytes give a length up to 65535, well past any limit, so oversized chunks get exercised.
    const std::size_t length = in.Byte() | (in.Byte() << 8);
    reading.bytes = in.Bytes(length);
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    // The limit stays in 1..kMaxFieldBytes: a raw 0 gives 1, and so does a raw kMaxFieldBytes.
    const std::size_t limit = 1 + (in.Byte() | (in.Byte() << 8)) % kMaxFieldBytes;
    SelectionTransfer transfer(limit);
    // At most 256 events per input, so a long input cannot make one run slow.
    for (int events = 0; !in.Empty() && events < 256; ++events) {
        const std::uint8_t kind = in.Byte() % 3;
        const PropertyReading reading = NextReading(in);
        SelectionTransfer::Step step = SelectionTransfer::Step::Failed;
        // A reading is consumed for every kind, even kind 0 which ignores it, so the input stays
        // aligned from event to event.
        if (kind == 0) {
            step = transfer.Answered(true, {});
        } else if (kind == 1) {
            step = transfer.Answered(false, reading);
        } else {
            step = transfer.ChunkArrived(reading);
        }
        // Checked after every step, finished or not.
        Require(transfer.Room() <= limit);
        if (step == SelectionTransfer::Step::Finished) {
            const std::string text = transfer.Text();
            Require(text.size() <= limit);
            // The explicit length 3 is needed: built from the bare literal, the view would stop at
            // its leading NUL and be empty.
            Require(text.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos);
            Require(IsCleanUtf8(text));
        }
    }

    // The cleaning alone, on the raw input, both ways.
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Latin1}) {
        const std::string text = CleanPastedText(raw, encoding, limit);
        Require(text.size() <= limit);
        Require(IsCleanUtf8(text));
        // The cut at half the limit must not exceed it, and the prefix it marks must pass the same
        // UTF-8 check, so it cannot end inside a character.
        const std::size_t cut = Utf8PrefixLength(text, limit / 2);
        Require(cut <= limit / 2);
        Require(IsCleanUtf8(text.substr(0, cut)));
    }
    return 0;
}
