#include "report/html_report.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "report/count_cell.h"
#include "report/html_text.h"
#include "report/text_report.h"
#include "report/whole_count_texts.h"

namespace quorbix {

namespace {

// The program's documentation; the page links to it rather than to a web site it does not have.
constexpr std::string_view kHomePageAddress = "README.md";

constexpr std::string_view kTableOpening = "<table border =\"1\" width =\"100%\">";
constexpr std::string_view kRowStart = "   <tr>";
constexpr std::string_view kRowEnd = "   </tr>";
constexpr std::string_view kCenter = "> <p align=\"center\">";
constexpr std::string_view kCellEnd = "</p> </td>";
constexpr std::string_view kMarkedCellEnd = " -</p> </font></strong> </td>";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string HeadingCell(std::string_view width) {
  return "       <th bgcolor =\"C0C0C0\"width=" + Quoted(width) + std::string(kCenter);
}
std::string SectorNumberCell(std::string_view width) {
  return "       <td bgcolor =\"C0C0C0\"width=" + Quoted(width) + std::string(kCenter);
}
std::string TotalsLabelCell(std::string_view width) {
  return "       <td bgcolor =\"C0C0C0\" width=" + Quoted(width) + std::string(kCenter);
}
std::string CountCell(std::string_view width) {
  return "       <td width=" + Quoted(width) + std::string(kCenter);
}
std::string MarkedCountCell(std::string_view width) {
  return "       <td width=" + Quoted(width) + "> <strong><font color = \"FF0000\"" +
         std::string(kCenter);
}

// A line of the page made of a fixed start, a count's digits and a fixed end; the lines of the
// usual counts are made once each.
class CountLine {
 public:
  CountLine(std::string start, std::string_view end)
      : text_(std::move(start)), startSize_(text_.size()), end_(end) {}

  // The line for `count`, valid until the next call.
  std::string_view With(float count) {
    if (const std::optional<int> kept = WholeCountTexts::Kept(count)) {
      return kept_.Of(
          *kept, [&](std::string& text, int whole) { text += Made(static_cast<float>(whole)); });
    }
    return Made(count);
  }

 private:
  // The line for `count` made in text_, valid until the next call.
  std::string_view Made(float count) {
    text_.resize(startSize_);
    AppendCountDigits(text_, count);
    text_ += end_;
    return text_;
  }

  std::string text_;  // the start, then the last count's digits and the end
  std::size_t startSize_;
  std::string_view end_;
  WholeCountTexts kept_;
};

// A count or sector number as the number-to-text conversion gives it: a blank, then the digits.
std::string NumberWithSign(float value) { return " " + CountDigits(value); }

std::string MetaLine(std::string_view attribute, std::string_view name, std::string_view content) {
  return "   <META " + std::string(attribute) + "=" + Quoted(name) + " CONTENT=" + Quoted(content) +
         ">";
}

// W, the width of every column of the sector table: 100 divided by one more than the number of
// present races, rounded down, as a percentage.
std::string ColumnWidthText(int presentRaces) { return NumberText(100 / (presentRaces + 1)) + "%"; }

}  // namespace

std::string AuthorCredit() { return std::string(kProductLabel) + " - " + TextCp850(kCreditsText); }

std::string_view HomePageAddress() { return kHomePageAddress; }

void EmitHtmlPage(const ReportInput& input, const std::function<void(std::string_view)>& emit) {
  const RunSettings& settings = input.settings;
  int presentRaces = 0;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (IsRacePresent(input, race)) ++presentRaces;
  }
  const std::string width = ColumnWidthText(presentRaces);
  const std::string gameName = ToHtmlText(settings.gameName);
  const std::string product(kProductLabel);

  emit("<html>");
  emit("");
  emit("<head>");
  emit(MetaLine("HTTP-EQUIV", "Content-Type", "text/html; charset=iso-8859-1"));
  emit(MetaLine("NAME", "Author", AuthorCredit()));
  emit(MetaLine("NAME", "GENERATOR", product));
  emit("   <TITLE>" + gameName + " - " + product + "</TITLE>");
  emit("</head>");
  emit("");
  emit("<body bgcolor=FFFFFF>");
  emit("");
  emit(kTableOpening);
  emit(kRowStart);
  emit(HeadingCell("33%") + gameName + "</p> </th>");
  emit(HeadingCell("33%") + " <A HREF=" + Quoted(HomePageAddress()) + "> " + product + " </A>" +
       "</p> </th>");
  emit(HeadingCell("33%") + std::string(Text850("Turno: ")) + ConsoleNumber(input.census.turn) +
       "</p> </th>");
  emit(kRowEnd);
  emit("</table>");
  emit("</P>");
  emit(kTableOpening);
  emit(kRowStart);
  emit(HeadingCell(width) + ToHtmlText(Text850("Sector")) + "</p> </th>");
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    emit(HeadingCell(width) + ToHtmlText(UnderscoresToSpaces(input.settings.raceNames[race])) +
         "</p> </th>");
  }
  emit(kRowEnd);

  // The cells of the sector rows. Their numbers are digits alone, which the page's text
  // conversion leaves as they are.
  CountLine sectorLine(SectorNumberCell(width), kCellEnd);
  CountLine countLine(CountCell(width), kCellEnd);
  CountLine markedLine(MarkedCountCell(width) + "-  ", kMarkedCellEnd);
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    emit(kRowStart);
    emit(sectorLine.With(static_cast<float>(sector)));
    for (int race = 1; race <= kRaceCount; ++race) {
      if (!IsRacePresent(input, race)) continue;
      const float count = input.census.counts[sector][race];
      emit(CompletesSector(count, settings.planetsToComplete) ? markedLine.With(count)
                                                              : countLine.With(count));
    }
    emit(kRowEnd);
  }

  emit(kRowStart);
  emit(TotalsLabelCell(width) + ToHtmlText(Text850("Total: ")) + "</p> </td>");
  for (int race = 1; race <= kRaceCount; ++race) {
    if (!IsRacePresent(input, race)) continue;
    emit(CountCell(width) + ToHtmlText(NumberWithSign(RaceTotal(input, race))) + "</p> </td>");
  }
  emit(kRowEnd);
  emit("</table>");
  for (int i = 1; i <= input.comments.commentCount; ++i) {
    emit(ToHtmlText(input.comments.lines[i]) + "</p>");
  }
  emit("");
  emit("</body>");
}

std::vector<std::string> BuildHtmlPage(const ReportInput& input) {
  std::vector<std::string> page;
  EmitHtmlPage(input, [&](std::string_view line) { page.emplace_back(line); });
  return page;
}
}  // namespace quorbix
