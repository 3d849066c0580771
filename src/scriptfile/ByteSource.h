#pragma once

#include <string_view>

// Where the bytes of a script come from, one chunk at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The next chunk of bytes; empty when the data is over. A chunk stays valid until the next
    // call.
    virtual std::string_view Next() = 0;
};

// Bytes already in memory, handed out as a single chunk.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view data) : data_(data) {}

    std::string_view Next() override
    {
        const std::string_view chunk = data_;
        data_ = {};
        return chunk;
    }

private:
    std::string_view data_;
};
