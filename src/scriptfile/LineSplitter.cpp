#include "scriptfile/LineSplitter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "scriptfile/ScriptLine.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';
constexpr char kValueMark = '=';

// The bytes ClassifyLine trims.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Where the first byte that is no blank is, or the end. Looks at eight bytes at a time, since a
// line beyond the bound may be gigabytes of blanks: adding 0x5F carries a byte above 0x20 into its
// top bit, and a blank never carries into the next byte.
std::size_t FirstNonBlank(std::string_view bytes)
{
    constexpr std::uint64_t kAdd = 0x5F5F5F5F5F5F5F5F, kTops = 0x8080808080808080;
    std::size_t at = 0;
    for (std::uint64_t word = 0; at + sizeof word <= bytes.size(); at += sizeof word) {
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if (((word + kAdd) | word) & kTops) break;
    }
    while (at < bytes.size() && IsBlank(bytes[at])) ++at;
    return at;
}

std::size_t Find(char c, std::string_view bytes)
{
    const void* found = std::memchr(bytes.data(), c, bytes.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                 : std::string_view::npos;
}

// Where the line stops: the first CR or Ctrl-Z, or npos.
std::size_t LineStop(std::string_view bytes)
{
    const std::size_t lineEnd = Find('\r', bytes);
    const std::size_t dataEnd = Find(kEndOfFile, bytes.substr(0, lineEnd));
    return dataEnd != std::string_view::npos ? dataEnd : lineEnd;
}

}  // namespace

bool LineSplitter::Fill()
{
    if (chunk_.empty() && !drained_) {
        chunk_ = source_.Next();
        drained_ = chunk_.empty();
    }
    return !chunk_.empty();
}

bool LineSplitter::AtEnd() { return !Fill() || chunk_.front() == kEndOfFile; }

void LineSplitter::Overflow()
{
    // A blank run at the start counts for its first byte only.
    const std::size_t first = FirstNonBlank(line_);
    const bool blank = first == line_.size();
    if (first > 1) line_.erase(1, first - 1);
    if (blank) {
        beyond_ = Beyond::Blank;
        return;
    }
    if (line_.size() < maxLineBytes_) {
        keepUpTo_ = maxLineBytes_;
        return;
    }
    const std::size_t mark = line_.find(kValueMark);
    if (mark == std::string::npos) {
        beyond_ = Beyond::Key;
        return;
    }
    keepUpTo_ = mark + 1 + kMaxValueBytes;
    beyond_ = line_.size() < keepUpTo_ ? Beyond::Keep : Beyond::Rest;
}

void LineSplitter::NoteRest(std::string_view bytes)
{
    if (restMark_ != 0) return;
    const std::size_t mark = FirstNonBlank(bytes);
    if (mark < bytes.size()) restMark_ = bytes[mark];
}

void LineSplitter::Take(std::string_view bytes)
{
    while (!bytes.empty()) {
        switch (beyond_) {
        case Beyond::Keep: {
            const std::size_t room = keepUpTo_ - std::min(keepUpTo_, line_.size());
            line_.append(bytes.substr(0, room));
            bytes.remove_prefix(std::min(room, bytes.size()));
            if (!bytes.empty()) Overflow();
            break;
        }
        case Beyond::Blank: {
            bytes.remove_prefix(FirstNonBlank(bytes));
            if (!bytes.empty()) {
                beyond_ = Beyond::Keep;
                keepUpTo_ = maxLineBytes_;
            }
            break;
        }
        case Beyond::Key: {
            const std::size_t mark = bytes.find(kValueMark);
            if (mark == std::string_view::npos) {
                NoteRest(bytes);
                return;
            }
            // The key's end is no line's end.
            restMark_ = 0;
            line_ += kValueMark;
            bytes.remove_prefix(mark + 1);
            keepUpTo_ = line_.size() + kMaxValueBytes;
            beyond_ = Beyond::Keep;
            break;
        }
        case Beyond::Rest: NoteRest(bytes); return;
        }
    }
}

std::string LineSplitter::ReadLine()
{
    line_.clear();
    beyond_ = Beyond::Keep;
    keepUpTo_ = maxLineBytes_;
    restMark_ = 0;
    while (Fill()) {
        const std::size_t stop = LineStop(chunk_);
        Take(chunk_.substr(0, stop));
        if (stop == std::string_view::npos) {
            chunk_ = {};
            continue;
        }
        // A Ctrl-Z stays where it is, so that AtEnd() keeps seeing it.
        if (chunk_[stop] == kEndOfFile) {
            chunk_.remove_prefix(stop);
            break;
        }
        chunk_.remove_prefix(stop + 1);
        if (Fill() && chunk_.front() == kLineFeed) chunk_.remove_prefix(1);
        break;
    }
    // Something after the kept part keeps its blanks from being trimmed away.
    if (restMark_ != 0) line_ += restMark_;
    return std::move(line_);
}
