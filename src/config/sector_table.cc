#include "config/sector_table.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "config/line_field.h"
#include "state/error_blocks.h"
#include "state/sector_rectangle_rule.h"

namespace quorbix {

namespace {

// Lines of the sectors section that hold no rectangle, once trimmed: empty ones and those
// that begin with a comment mark.
bool IsSkippedLine(std::string_view trimmed) {
  if (trimmed.empty()) return true;
  const char first = trimmed.front();
  return first == ';' || first == '\'' || first == '#' || first == '\r';
}

// The positions (from 0) of the blanks that end numbers 1 to 4 of a trimmed field. Each end is
// the first blank after the first non-blank that follows the previous end. Empty when the field
// has fewer than five blank-separated words.
std::optional<std::array<std::size_t, 4>> FindNumberEnds(std::string_view field) {
  std::array<std::size_t, 4> ends{};
  ends[0] = field.find(' ');
  if (ends[0] == std::string_view::npos) return std::nullopt;
  for (std::size_t i = 1; i < ends.size(); ++i) {
    const std::size_t word = field.find_first_not_of(' ', ends[i - 1] + 1);
    if (word == std::string_view::npos) return std::nullopt;
    ends[i] = field.find(' ', word + 1);
    if (ends[i] == std::string_view::npos) return std::nullopt;
  }
  return ends;
}

// A number of the line in single precision; one too large for it is a failure (error 99).
float SingleValue(std::string_view piece) {
  const double value = NumericValue(piece);
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    throw LimitExceeded(FormatText(
        Text850("un número de [SECTORES] en QUORBIX.INI no cabe en precisión simple: {1}"),
        {TrimSpaces(piece)}));
  }
  return static_cast<float>(value);
}

// The five numbers of a trimmed rectangle line. Each piece runs from the blank that ended the
// previous number; NumericValue skips blanks, so the fifth number runs to the end of the field.
SectorRectangle ReadRectangle(std::string_view text, const std::array<std::size_t, 4>& ends) {
  SectorRectangle row;
  row.sector = SingleValue(text.substr(0, ends[0] + 1));
  row.x1 = SingleValue(text.substr(ends[0], ends[1] - ends[0]));
  row.y1 = SingleValue(text.substr(ends[1], ends[2] - ends[1]));
  row.x2 = SingleValue(text.substr(ends[2], ends[3] - ends[2]));
  row.y2 = SingleValue(text.substr(ends[3]));
  return row;
}

void WarnOfEmptyRectangle(RunContext& context, long long line) {
  context.Warn(FormatText(Text850("la línea {1} de QUORBIX.INI da un rectángulo que no puede "
                                  "contener planetas: se escribe sector x1 y1 x2 y2, con un "
                                  "sector entero desde 1 y primero la esquina de x menor e y "
                                  "mayor (x1 <= x2, y1 >= y2)"),
                          {NumberText(line)}));
}

// The text after the fifth number of a trimmed rectangle line, when it begins with a digit (or
// a sign or point and a digit): NumericValue skips the blanks before it and reads it as more
// digits of y2. Empty when there is none.
std::string_view DigitsAfterFifthNumber(std::string_view text,
                                        const std::array<std::size_t, 4>& ends) {
  const std::size_t fifth = text.find_first_not_of(' ', ends[3]);
  const std::size_t blank = text.find(' ', fifth);
  if (blank == std::string_view::npos) return {};
  const std::string_view rest = TrimmedView(text.substr(blank));
  std::size_t i = 0;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
  if (i < rest.size() && rest[i] == '.') ++i;
  return i < rest.size() && rest[i] >= '0' && rest[i] <= '9' ? rest : std::string_view();
}

void WarnOfCommentInRectangle(RunContext& context, std::string_view comment, long long line) {
  context.Warn(FormatText(Text850("la línea {1} de QUORBIX.INI sigue tras sus cinco números con "
                                  "\"{2}\", que empieza por una cifra y se lee como parte de y2: "
                                  "pon el comentario en una línea propia que empiece por ;"),
                          {NumberText(line), comment}));
}

// Error 5 for a line whose numbers are apart by tabs, which do not separate them: said so.
[[noreturn]] void ReportIncompleteLine(RunContext& context, std::string_view trimmed,
                                       long long line) {
  if (trimmed.find('\t') != std::string_view::npos) {
    context.diagnostics.Report(FormatText(Text850("la línea {1} de QUORBIX.INI separa sus números "
                                                  "con tabuladores: sepáralos con espacios"),
                                          {NumberText(line)}));
  }
  ReportIncompleteRectangleLine(trimmed);
}

[[noreturn]] void ThrowTooManyRectangles(long long line) {
  throw LimitExceeded(
      FormatText(Text850("demasiados rectángulos en QUORBIX.INI: la línea {1} es "
                         "el rectángulo {2} (máximo {3})"),
                 {NumberText(line), NumberText(kMaxRectangles + 1), NumberText(kMaxRectangles)}));
}

[[noreturn]] void ThrowSectorTooHigh(long long line) {
  throw LimitExceeded(
      FormatText(Text850("sector demasiado alto en la línea {1} de QUORBIX.INI (máximo {2})"),
                 {NumberText(line), NumberText(kMaxTableSector)}));
}

// Rectangle lines count from 1; `line` is the line of QUORBIX.INI that holds the rectangle.
// A rectangle whose y2 took in a comment is warned of as such, not for its corners.
void AddRectangle(RunContext& context, SectorTable& sectors, const SectorRectangle& row,
                  long long line, bool commentInY2) {
  if (sectors.rectangleCount == kMaxRectangles) ThrowTooManyRectangles(line);
  // A sector number rounds half to even; from kMaxTableSector + 0.5 on it is too high.
  if (static_cast<double>(row.sector) >= kMaxTableSector + 0.5) ThrowSectorTooHigh(line);
  sectors.rectangles[sectors.rectangleCount] = row;
  ++sectors.rectangleCount;
  if (static_cast<double>(sectors.highestSector) < static_cast<double>(row.sector)) {
    sectors.highestSector = RoundToInt16(row.sector);
  }
  // The highest sector so far bounds the row's own number as the finished table will.
  if (!commentInY2 && !CanHoldPlanets(row, sectors.highestSector))
    WarnOfEmptyRectangle(context, line);
}

// Rectangle lines up to the comments header, which must follow.
// Returns the number of the comments header's line.
long long ReadSectorsSection(RunContext& context, SectorTable& sectors, TextFileReader& reader,
                             long long line) {
  // Each line is taken as its 80-character field, but left unpadded: the header has no
  // blanks and trimming removes the padding.
  std::string field;
  while (true) {
    if (!reader.ReadLine(field, kFieldWidth)) {
      // The comments header the section check found lies before the sectors header.
      throw PlatformError(
          std::string(Text850("en QUORBIX.INI, [COMENTARIOS] está antes de "
                              "[SECTORES]: pon primero [SECTORES], con sus "
                              "rectángulos, y después [COMENTARIOS]")));
    }
    ++line;
    if (BeginsWithHeader(field, kCommentsHeader)) return line;
    const std::string_view trimmed = TrimmedView(field);
    if (IsSkippedLine(trimmed)) continue;
    const auto ends = FindNumberEnds(trimmed);
    if (!ends) ReportIncompleteLine(context, trimmed, line);
    const std::string_view comment = DigitsAfterFifthNumber(trimmed, *ends);
    if (!comment.empty()) WarnOfCommentInRectangle(context, comment, line);
    AddRectangle(context, sectors, ReadRectangle(trimmed, *ends), line, !comment.empty());
  }
}

// Every line up to the end of the file, untrimmed, from index 1.
void ReadCommentsSection(CommentLines& comments, TextFileReader& reader, long long line) {
  std::string field;
  while (ReadLineField(reader, field)) {
    ++line;
    if (comments.commentCount == kMaxCommentLines) {
      throw LimitExceeded(FormatText(
          Text850("demasiados comentarios en QUORBIX.INI: la línea {1} "
                  "es el comentario {2} (máximo {3})"),
          {NumberText(line), NumberText(kMaxCommentLines + 1), NumberText(kMaxCommentLines)}));
    }
    comments.lines[comments.commentCount + 1] = field;
    ++comments.commentCount;
  }
}

}  // namespace

SectorSections ReadSectorsAndComments(RunContext& context, TextFileReader& reader,
                                      long long headerLine) {
  SectorSections sections;
  const long long commentsHeaderLine =
      ReadSectorsSection(context, sections.sectors, reader, headerLine);
  ReadCommentsSection(sections.comments, reader, commentsHeaderLine);
  return sections;
}

}  // namespace quorbix
