#pragma once

#include "desktop/selection/PastedText.h"

#include <cstddef>
#include <string>
#include <string_view>

// What one read of the transfer property gave, as the owner typed it.
enum class PropertyType { Missing, Utf8Text, Latin1Text, Incremental, Other };

struct PropertyReading {
    PropertyType type = PropertyType::Missing;
    int format = 0;
    std::string_view bytes;
};

// The receiving side of one selection transfer, without the X connection: it decides what each
// answer of the owner means and keeps at most `limitBytes` of it. Every size it uses is its own;
// the size an incremental owner announces is ignored, since nothing obliges it to be true.
class SelectionTransfer {
  public:
    enum class Step {
        AwaitChunk,    // an incremental transfer goes on: wait for the next chunk
        RetryAsLatin1, // the owner refused UTF-8: ask again for Latin-1 text
        Finished,      // Text() is the result; anything the owner still sends is discarded
        Failed,        // nothing usable: the field stays as it is
    };

    explicit SelectionTransfer(std::size_t limitBytes = kMaxFieldBytes) : limit_(limitBytes) {}

    // The owner's answer to a conversion request: refused, or the property it wrote.
    Step Answered(bool refused, const PropertyReading& reading);
    // A new value of the property during an incremental transfer.
    Step ChunkArrived(const PropertyReading& reading);

    // How many bytes the next read of the property should take at most.
    std::size_t Room() const { return limit_ - raw_.size(); }
    bool AskedForLatin1() const { return askedLatin1_; }
    // An incremental transfer has started and not ended: new property values are chunks.
    bool AwaitingChunks() const { return incremental_ && !over_; }
    // The text received, cleaned for a one-line field.
    std::string Text() const;

  private:
    Step Take(const PropertyReading& reading);
    Step End(Step step);

    std::size_t limit_;
    std::string raw_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool askedLatin1_ = false;
    bool incremental_ = false;
    bool encodingKnown_ = false;
    bool over_ = false;
};
