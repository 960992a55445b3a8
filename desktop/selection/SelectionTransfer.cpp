/*
 * Turns each answer of a selection owner into the next step of one transfer. A refusal gets one
 * retry as Latin-1, an INCR answer switches to chunks, and text gathers in raw_ up to limit_. Once
 * End sets over_, every later answer fails.
 */
#include "desktop/selection/SelectionTransfer.h"

namespace {

bool IsText(const PropertyReading& reading) {
    return reading.format == 8 &&
           (reading.type == PropertyType::Utf8Text || reading.type == PropertyType::Latin1Text);
}

TextEncoding EncodingOf(PropertyType type) {
    return type == PropertyType::Latin1Text ? TextEncoding::Latin1 : TextEncoding::Utf8;
}

} // namespace

SelectionTransfer::Step SelectionTransfer::End(Step step) {
    over_ = true;
    return step;
}

SelectionTransfer::Step SelectionTransfer::Take(const PropertyReading& reading) {
    const TextEncoding encoding = EncodingOf(reading.type);
    // Every piece must carry the first piece's encoding; a raw_ that mixed UTF-8 and Latin-1 could
    // not be cleaned as either.
    if (encodingKnown_ && encoding != encoding_) {
        return End(Step::Failed);
    }
    encoding_ = encoding;
    encodingKnown_ = true;
    // Room() caps what is kept: with a limit of 10 and 8 bytes held, a 5-byte chunk keeps 2,
    // Room() drops to 0, and the transfer finishes.
    const std::string_view bytes = reading.bytes.substr(0, Room());
    raw_.append(bytes);
    // A line break ends what a one-line field takes; a full buffer ends the transfer too.
    const bool lineEnded = bytes.find_first_of(std::string_view("\0\r\n", 3)) != bytes.npos;
    if (!incremental_ || Room() == 0 || lineEnded) {
        return End(Step::Finished);
    }
    return Step::AwaitChunk;
}

SelectionTransfer::Step SelectionTransfer::Answered(bool refused, const PropertyReading& reading) {
    // Returned without End, so over_ and the rest of the transfer's state stay as they were.
    if (over_ || incremental_) {
        return Step::Failed;
    }
    if (refused) {
        if (askedLatin1_) {
            return End(Step::Failed);
        }
        askedLatin1_ = true;
        return Step::RetryAsLatin1;
    }
    if (reading.type == PropertyType::Incremental) {
        incremental_ = true;
        return Step::AwaitChunk;
    }
    if (!IsText(reading)) {
        return End(Step::Failed);
    }
    return Take(reading);
}

SelectionTransfer::Step SelectionTransfer::ChunkArrived(const PropertyReading& reading) {
    if (over_ || !incremental_) {
        return Step::Failed;
    }
    // A read that found no property changes nothing; a later property change may still bring the
    // chunk.
    if (reading.type == PropertyType::Missing) {
        return Step::AwaitChunk;
    }
    if (!IsText(reading)) {
        return End(Step::Failed);
    }
    // The empty chunk ends an incremental transfer.
    if (reading.bytes.empty()) {
        return End(Step::Finished);
    }
    return Take(reading);
}

std::string SelectionTransfer::Text() const {
    return CleanPastedText(raw_, encoding_, limit_);
}
