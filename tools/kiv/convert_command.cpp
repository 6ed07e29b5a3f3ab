#include "commands.h"

#include "input.h"
#include "output.h"
#include "progress.h"
#include "text_encodings.h"

#include <kiv/strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace KIV::Tool {

namespace {

struct ConvertOptions {
  std::string fromName;
  std::string toName;
  Encoding from = Encoding::kUtf8;
  Encoding to = Encoding::kUtf8;
  bool list = false;
  bool strict = false;
  bool extended = false;
  bool force = false;
  std::string input = "-";
  std::string output = "-";
};

// The input is read in chunks, each cut after its last whole character, and a chunk is converted
// piece by piece through UnicodeString, which holds up to four bytes per character: pieces keep
// that small and in cache, and a failing piece is small enough to search for the exact place of its
// fault. Pieces never hold a zero character (the library's views end there).
constexpr std::size_t kPieceSize = std::size_t{64} * 1024;

// The last place before end, within a character's length of it, where a character begins; end
// itself (whole units only) when there is none, for the bytes there are then invalid anyway.
std::size_t lastCharacterStart(const char* bytes, std::size_t end, Encoding encoding) {
  const std::size_t unit = unitSize(encoding);
  const std::size_t whole = end - end % unit;
  for (std::size_t back = whole; back >= unit && whole - back < longestCharacter(encoding);) {
    back -= unit;
    if (startsCharacter(bytes, back, encoding)) return back;
  }
  return whole;
}

// The first zero unit in [begin, limit), or limit.
std::size_t zeroUnitOrLimit(const char* bytes, std::size_t begin, std::size_t limit,
                            Encoding encoding) {
  if (unitSize(encoding) == 1) {
    const void* zero = std::memchr(bytes + begin, 0, limit - begin);
    return zero == nullptr ? limit
                           : static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
  }
  std::size_t at = begin;
  while (at < limit && unitAt(bytes, at, encoding) != 0) at += 2;
  return at;
}

// The end of the piece that starts at begin: before a zero unit or near kPieceSize, at a
// character start.
std::size_t pieceEnd(const char* bytes, std::size_t begin, std::size_t end, Encoding encoding) {
  const std::size_t limit = begin + std::min(end - begin, kPieceSize);
  const std::size_t cut = zeroUnitOrLimit(bytes, begin, limit, encoding);
  if (cut < limit || cut == end) return cut;
  const std::size_t start = lastCharacterStart(bytes, cut, encoding);
  return start > begin ? start : cut;
}

// In UTF-8 as Unicode defines it, where the library's original form is wider: the offset of the
// first surrogate, value above U+10FFFF or five- or six-byte form in the bytes, or size.
std::size_t firstForbidden(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0xED) continue;
    const unsigned next = i + 1 < size ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    if ((lead == 0xED && next >= 0xA0 && next <= 0xBF) ||
        (lead == 0xF4 && next >= 0x90 && next <= 0xBF) || (lead >= 0xF5 && lead <= 0xFD))
      return i;
  }
  return size;
}

struct UnicodeStringDeleter {
  void operator()(UnicodeString* s) const {
    if (s != nullptr) s->destroy();
  }
};
using UnicodeText = std::unique_ptr<UnicodeString, UnicodeStringDeleter>;

// Null when the bytes are not valid text of the encoding. The bytes are never empty.
UnicodeText decode(const char* bytes, std::size_t size, Encoding encoding) {
  if (encoding == Encoding::kLatin1)
    return UnicodeText(UnicodeString::createFromLatin1String(std::string(bytes, size)));
  if (encoding == Encoding::kUtf8)
    return UnicodeText(UnicodeString::createFromUTF8String(std::string(bytes, size)));
  WideString units(size / unitSize(encoding), 0);
  if (encoding == Encoding::kWindows1252) {
    for (std::size_t i = 0; i < units.size(); ++i) {
      const char16_t character = windows1252Character(static_cast<unsigned char>(bytes[i]));
      if (character == 0xFFFF) return nullptr;
      units[i] = static_cast<WideChar>(character);
    }
  } else {
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<WideChar>(unitAt(bytes, 2 * i, encoding));
  }
  UnicodeText text(UnicodeString::createFromWideString(units));
  // Undecodable UTF-16 gives a string in the invalid state, which has no views at all.
  if (text->asUTF8String() == nullptr) text.reset();
  return text;
}

// Appends the text in the encoding; false when a character has no form in it.
bool encode(const UnicodeString& text, Encoding encoding, std::string& out) {
  if (encoding == Encoding::kLatin1 || encoding == Encoding::kUtf8) {
    const char* bytes = encoding == Encoding::kLatin1 ? text.asLatin1String() : text.asUTF8String();
    if (bytes == nullptr) return false;
    out += bytes;
    return true;
  }
  const WideChar* units = text.asWideString();
  if (units == nullptr) return false;
  const std::size_t length = std::char_traits<WideChar>::length(units);
  std::size_t at = out.size();
  out.resize(at + unitSize(encoding) * length);
  if (encoding == Encoding::kWindows1252) {
    for (std::size_t i = 0; i < length; ++i) {
      const int byte = windows1252Byte(static_cast<char16_t>(units[i]));
      if (byte < 0) return false;
      out[at++] = static_cast<char>(byte);
    }
    return true;
  }
  const int low = encoding == Encoding::kUtf16le ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i, at += 2) {
    const auto unit = static_cast<unsigned>(units[i]);
    out[at + static_cast<std::size_t>(low)] = static_cast<char>(unit & 0xFF);
    out[at + static_cast<std::size_t>(1 - low)] = static_cast<char>(unit >> 8 & 0xFF);
  }
  return true;
}

bool convertBytes(const char* bytes, std::size_t size, const ConvertOptions& options,
                  std::string& out) {
  const UnicodeText text = decode(bytes, size, options.from);
  return text != nullptr && encode(*text, options.to, out);
}

[[noreturn]] void invalidSequence(const ConvertOptions& options, std::uint64_t offset,
                                  const char* why) {
  throw Failure(std::string("invalid ") + encodingName(options.from) + " sequence at byte offset " +
                std::to_string(offset) + why);
}

// A piece failed: find the first character that does not decode or cannot be encoded, and say
// which, with its offset in the input (base is the offset of bytes[0]).
[[noreturn]] void reportFault(const char* bytes, std::size_t begin, std::size_t end,
                              std::uint64_t base, const ConvertOptions& options) {
  std::string scratch;
  for (std::size_t at = begin; at < end;) {
    std::size_t length = 0;
    bool decodes = false;
    for (std::size_t n = unitSize(options.from);
         n <= longestCharacter(options.from) && at + n <= end && !decodes;
         n += unitSize(options.from)) {
      decodes = decode(bytes + at, n, options.from) != nullptr;
      length = n;
    }
    if (!decodes) invalidSequence(options, base + at, "");
    if (!convertBytes(bytes + at, length, options, scratch)) {
      throw Failure("the character at byte offset " + std::to_string(base + at) + " has no " +
                    encodingName(options.to) + " form");
    }
    at += length;
  }
  throw Failure("conversion failed");
}

// Converts bytes [0, end) of a chunk, whose first byte is at offset base of the input, appending
// to out.
void convertChunk(const char* bytes, std::size_t end, std::uint64_t base,
                  const ConvertOptions& options, std::string& out) {
  const std::size_t unit = unitSize(options.from);
  const bool strict = !options.extended && options.from == Encoding::kUtf8;
  for (std::size_t begin = 0; begin < end;) {
    std::size_t cut = pieceEnd(bytes, begin, end, options.from);
    const std::size_t forbidden = strict ? begin + firstForbidden(bytes + begin, cut - begin) : cut;
    const bool refused = forbidden < cut;
    if (refused) cut = forbidden;
    if (cut > begin && !convertBytes(bytes + begin, cut - begin, options, out))
      reportFault(bytes, begin, cut, base, options);
    if (refused) {
      invalidSequence(options, base + forbidden,
                      " (standard UTF-8 has no surrogate, no value above U+10FFFF and no five- "
                      "or six-byte form; --extended reads them)");
    }
    if (cut < end && unitAt(bytes, cut, options.from) == 0) {
      out.append(unitSize(options.to), '\0');
      begin = cut + unit;
    } else {
      begin = cut;
    }
  }
}

// UTF-16 with a mark is read in the order its first two bytes give, which are no character of
// the text; big-endian without one. The number of bytes the mark takes.
std::size_t takeByteOrderMark(const char* bytes, std::size_t size, Encoding& from) {
  if (from != Encoding::kUtf16) return 0;
  const bool marked = size >= 2 && unitAt(bytes, 0, Encoding::kUtf16be) == 0xFEFF;
  if (size >= 2 && unitAt(bytes, 0, Encoding::kUtf16le) == 0xFEFF) {
    from = Encoding::kUtf16le;
    return 2;
  }
  from = Encoding::kUtf16be;
  return marked ? 2 : 0;
}

void convertStream(InputFile& input, Output& output, ConvertOptions options, Progress& progress) {
  progress.phase(input.name(), input.size());
  // Reads go to a page boundary, which the kernel copies to several times faster; the bytes of
  // a character cut by the chunk before stand just ahead of it.
  std::vector<char> storage;
  char* const reads = pageAlignedBuffer(storage, kPageSize + kChunkSize) + kPageSize;
  // UTF-16 is written little-endian after its mark, which goes before the first character.
  bool markDue = options.to == Encoding::kUtf16;
  if (markDue) options.to = Encoding::kUtf16le;
  std::string out;
  std::size_t carried = 0;
  std::uint64_t offset = 0;
  for (bool last = false; !last;) {
    const char* chunk = reads - carried;
    const std::size_t read = input.read(reads, kChunkSize);
    std::size_t filled = carried + read;
    last = read < kChunkSize;
    if (offset == 0 && carried == 0) {
      const std::size_t mark = takeByteOrderMark(chunk, filled, options.from);
      chunk += mark;
      filled -= mark;
      offset = mark;
    }
    const std::size_t whole = filled - filled % unitSize(options.from);
    const std::size_t usable = last ? whole : lastCharacterStart(chunk, filled, options.from);
    out.clear();
    convertChunk(chunk, usable, offset, options, out);
    if (markDue && !out.empty()) {
      output.write("\xff\xfe");
      markDue = false;
    }
    output.write(out);
    carried = filled - usable;
    std::memmove(reads - carried, chunk + usable, carried);
    offset += usable;
    progress.advance(offset);
  }
  if (carried > 0)
    throw Failure("incomplete UTF-16 code unit at byte offset " + std::to_string(offset));
}

int runConvert(ConvertOptions& options) {
  if (options.list) {
    writeText(encodingList());
    return kExitSuccess;
  }
  if (options.fromName.empty()) throw UsageError("--from is required");
  if (options.toName.empty()) throw UsageError("--to is required");
  options.from = parseEncoding(options.fromName, "--from");
  options.to = parseEncoding(options.toName, "--to");
  InputFile input(options.input);
  Output output(options.output, options.force);
  Progress progress("kiv convert");
  convertStream(input, output, options, progress);
  output.commit(progress);
  return kExitSuccess;
}

}  // namespace

std::vector<Command> addConvertCommand(CLI::App& tool) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* app = tool.add_subcommand(
      "convert",
      "Convert text between UTF-8, UTF-16 (LE, BE, with a byte-order mark), Latin-1 and "
      "Windows-1252");
  app->add_option("-f,--from", options->fromName,
                  "Encoding of the input (required): UTF-8, UTF-16, UTF-16LE, UTF-16BE, "
                  "ISO-8859-1 (latin1) or WINDOWS-1252 (cp1252)");
  app->add_option("-t,--to", options->toName, "Encoding of the output (required), as for --from");
  app->add_flag("-l,--list", options->list, "List the encodings and their spellings");
  CLI::Option* extended = app->add_flag(
      "--extended", options->extended,
      "Read UTF-8 in the library's extended form too: surrogates, values up to 2^31 - 1, five- "
      "and six-byte forms (written back as read)");
  app->add_flag("--strict", options->strict,
                "Standard UTF-8 only (RFC 3629), the default; kept for scripts that give it")
      ->excludes(extended);
  app->add_option("INPUT", options->input, "Input file, \"-\" for standard input")
      ->capture_default_str();
  app->add_option("-o,--output", options->output, "Output file, \"-\" for standard output")
      ->capture_default_str();
  app->add_flag("--force", options->force,
                "Replace an output file even when it is write-protected (as rm -f would)");
  app->footer(
      "Nothing is written unless the whole input converts: an invalid sequence, or a character "
      "the\n"
      "output encoding cannot hold, is reported with its byte offset in the input. A regular "
      "output\n"
      "file is replaced in one step, keeping its mode and owner, and is never left half written;\n"
      "any other output gets the text once all of it has converted. Names of encodings ignore\n"
      "case, \"-\" and \"_\". UTF-8 is standard UTF-8 (RFC 3629) in and out unless --extended "
      "is given.");
  return {{app, [options] {
             return runConvert(*options);
           }}};
}

}  // namespace KIV::Tool
