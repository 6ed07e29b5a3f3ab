#include "commands.h"

#include "input.h"
#include "output.h"
#include "progress.h"

#include <kiv/strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace KIV::Tool {

namespace {

enum class Encoding { kLatin1, kUtf8, kUtf16le };

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kLatin1:
      return "Latin-1";
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf16le:
      return "UTF-16LE";
  }
  return "";
}

// The spellings iconv and others use: case, "-" and "_" do not count.
Encoding parseEncoding(const std::string& name, const char* option) {
  std::string key;
  for (char c : name) {
    if (c != '-' && c != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (key == "utf8") return Encoding::kUtf8;
  if (key == "latin1" || key == "iso88591" || key == "l1") return Encoding::kLatin1;
  if (key == "utf16le") return Encoding::kUtf16le;
  throw UsageError(std::string(option) + ": unknown encoding '" + name +
                   "' (known: UTF-8, ISO-8859-1 or latin1, UTF-16LE)");
}

struct ConvertOptions {
  std::string fromName;
  std::string toName;
  Encoding from = Encoding::kUtf8;
  Encoding to = Encoding::kUtf8;
  bool strict = false;
  bool force = false;
  std::string input = "-";
  std::string output = "-";
};

// The input is read in chunks, each cut after its last whole character, and a chunk is converted
// piece by piece through UnicodeString, which holds up to four bytes per character: pieces keep
// that small and in cache, and a failing piece is small enough to search for the exact place of its
// fault. Pieces never hold a zero character (the library's views end there).
constexpr std::size_t kPieceSize = std::size_t{64} * 1024;

std::size_t unitSize(Encoding encoding) {
  return encoding == Encoding::kUtf16le ? 2 : 1;
}

unsigned unitAt(const char* bytes, std::size_t offset, Encoding encoding) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  };
  return encoding == Encoding::kUtf16le ? byte(offset) | byte(offset + 1) << 8 : byte(offset);
}

// Longest encoded form of one character: six bytes of UTF-8, a surrogate pair.
std::size_t longestCharacter(Encoding encoding) {
  switch (encoding) {
    case Encoding::kLatin1:
      return 1;
    case Encoding::kUtf8:
      return 6;
    case Encoding::kUtf16le:
      return 4;
  }
  return 1;
}

// Whether a character may begin at the unit at offset.
bool startsCharacter(const char* bytes, std::size_t offset, Encoding encoding) {
  const unsigned unit = unitAt(bytes, offset, encoding);
  switch (encoding) {
    case Encoding::kLatin1:
      return true;
    case Encoding::kUtf8:
      return unit < 0x80 || unit > 0xBF;
    case Encoding::kUtf16le:
      return unit < 0xDC00 || unit > 0xDFFF;
  }
  return true;
}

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
  WideString units(size / 2, 0);
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<WideChar>(unitAt(bytes, 2 * i, encoding));
  UnicodeText text(UnicodeString::createFromWideString(units));
  // Undecodable UTF-16 gives a string in the invalid state, which has no views at all.
  if (text->asUTF8String() == nullptr) text.reset();
  return text;
}

// Appends the text in the encoding; false when a character has no form in it.
bool encode(const UnicodeString& text, Encoding encoding, std::string& out) {
  if (encoding == Encoding::kUtf16le) {
    const WideChar* units = text.asWideString();
    if (units == nullptr) return false;
    const std::size_t length = std::char_traits<WideChar>::length(units);
    std::size_t at = out.size();
    out.resize(at + 2 * length);
    for (std::size_t i = 0; i < length; ++i, at += 2) {
      out[at] = static_cast<char>(units[i] & 0xFF);
      out[at + 1] = static_cast<char>(units[i] >> 8 & 0xFF);
    }
    return true;
  }
  const char* bytes = encoding == Encoding::kLatin1 ? text.asLatin1String() : text.asUTF8String();
  if (bytes == nullptr) return false;
  out += bytes;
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
  const bool strict = options.strict && options.from == Encoding::kUtf8;
  for (std::size_t begin = 0; begin < end;) {
    std::size_t cut = pieceEnd(bytes, begin, end, options.from);
    const std::size_t forbidden = strict ? begin + firstForbidden(bytes + begin, cut - begin) : cut;
    const bool refused = forbidden < cut;
    if (refused) cut = forbidden;
    if (cut > begin && !convertBytes(bytes + begin, cut - begin, options, out))
      reportFault(bytes, begin, cut, base, options);
    if (refused) {
      invalidSequence(options, base + forbidden,
                      " (--strict: a surrogate, a value above U+10FFFF, or a five- or six-byte "
                      "form)");
    }
    if (cut < end && unitAt(bytes, cut, options.from) == 0) {
      out.append(unitSize(options.to), '\0');
      begin = cut + unit;
    } else {
      begin = cut;
    }
  }
}

void convertStream(InputFile& input, Output& output, const ConvertOptions& options,
                   Progress& progress) {
  progress.phase(input.name(), input.size());
  const std::size_t longest = longestCharacter(options.from);
  std::vector<char> storage;
  char* buffer = pageAlignedBuffer(storage, kChunkSize + longest);
  std::string out;
  std::size_t carried = 0;
  std::uint64_t offset = 0;
  for (bool last = false; !last;) {
    const std::size_t read = input.read(buffer + carried, kChunkSize);
    const std::size_t filled = carried + read;
    last = read < kChunkSize;
    const std::size_t whole = filled - filled % unitSize(options.from);
    const std::size_t usable = last ? whole : lastCharacterStart(buffer, filled, options.from);
    out.clear();
    convertChunk(buffer, usable, offset, options, out);
    output.write(out);
    carried = filled - usable;
    std::memmove(buffer, buffer + usable, carried);
    offset += usable;
    progress.advance(offset);
  }
  if (carried > 0)
    throw Failure("incomplete UTF-16 code unit at byte offset " + std::to_string(offset));
}

int runConvert(ConvertOptions& options) {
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
  CLI::App* app =
      tool.add_subcommand("convert", "Convert text between Latin-1, UTF-8 and UTF-16LE");
  app->add_option("-f,--from", options->fromName,
                  "Encoding of the input: UTF-8, ISO-8859-1 (latin1) or UTF-16LE")
      ->required();
  app->add_option("-t,--to", options->toName, "Encoding of the output, as for --from")->required();
  app->add_flag("--strict", options->strict,
                "Reject in UTF-8 input what Unicode forbids: surrogates, values above U+10FFFF, "
                "five- and six-byte forms");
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
      "file is replaced in one step, keeping its mode and owner; any other output gets the text "
      "once\n"
      "all of it has converted. Names of encodings ignore case, \"-\" and \"_\".\n"
      "UTF-8 is read and written in its original form of up to six bytes per character unless\n"
      "--strict is given.");
  return {{app, [options] {
             return runConvert(*options);
           }}};
}

}  // namespace KIV::Tool
