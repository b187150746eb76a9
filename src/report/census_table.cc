#include "report/census_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/message_catalogue.h"
#include "report/count_cell.h"
#include "report/page_text.h"
#include "report/short_text.h"
#include "report/text_report.h"
#include "report/whole_count_texts.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

// A row of the census table, its pieces copied into one buffer kept from row to row, with
// room for the longest: eleven completed cells with counts of any size.
class RowText {
 public:
  void Clear() { size_ = 0; }
  void Put(std::string_view text) {
    Room(text.size());
    std::memcpy(chars_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  // A cell made once, put by one copy of fixed size.
  void Put(const ShortText& text) {
    Room(ShortText::kCapacity);
    size_ = static_cast<std::size_t>(text.PutAt(chars_.data() + size_) - chars_.data());
  }
  void PutInteger(long long value) {
    Room(kMaxXmlNumberLength);
    size_ = static_cast<std::size_t>(PutXmlInteger(chars_.data() + size_, value) - chars_.data());
  }
  std::string_view View() const { return {chars_.data(), size_}; }

 private:
  void Room(std::size_t more) const {
    if (more > chars_.size() - size_) throw std::length_error("census row too long");
  }

  std::array<char, 4096> chars_;
  std::size_t size_ = 0;
};

// The cells of the counts that complete no sector, for the whole counts from 0 to the highest
// in the table, each made once by the count cells' rule: a large game has thousands of them
// (the table took half of the page's million instructions when each was appended from its
// digits to a string; as these cells copied into one buffer, a quarter).
class PlainCells {
 public:
  PlainCells(const ReportInput& input, const std::vector<int>& races) {
    float highest = 0;
    for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
      for (const int race : races) highest = std::max(highest, input.census.counts[sector][race]);
    }
    // A count is at most one for each planet.
    const auto last = static_cast<std::size_t>(std::min<float>(highest, kMaxPlanetId));
    cells_.resize(last + 1);
    cells_[0] += "<td class=\"cero\">0</td>";
    for (std::size_t count = 1; count <= last; ++count) {
      ShortText& cell = cells_[count];
      cell += "<td>";
      cell += CountDigits(static_cast<float>(count));
      cell += "</td>";
    }
  }
  // The cell of `count`, or nullptr when it is not among them.
  const ShortText* Find(float count) const {
    const std::optional<int> whole = WholeCountTexts::Kept(count);
    if (!whole || static_cast<std::size_t>(*whole) >= cells_.size()) return nullptr;
    return &cells_[static_cast<std::size_t>(*whole)];
  }

 private:
  std::vector<ShortText> cells_;
};

// The body's rows, a sector in each: thousands of cells in a large game, each put from pieces
// made once.
void WriteCensusRows(const ReportInput& input, const std::vector<int>& races,
                     ReportFileWriter& out) {
  const int needed = input.settings.planetsToComplete;
  std::vector<std::string> completedStart;
  for (const int race : races)
    completedStart.push_back("<td class=\"hecho r" + Integer(race) + "\">★ ");
  const std::string completedEnd =
      "<span class=\"oculto\"> " + std::string(Text("completado")) + "</span></td>";
  const PlainCells cells(input, races);
  RowText row;
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    row.Clear();
    row.Put("<tr><th scope=\"row\">");
    row.PutInteger(sector);
    row.Put("</th>");
    const auto& counts = input.census.counts[sector];
    for (std::size_t column = 0, columns = races.size(); column < columns; ++column) {
      const float count = counts[races[column]];
      if (CompletesSector(count, needed)) {
        row.Put(completedStart[column]);
        row.Put(CountDigits(count));
        row.Put(completedEnd);
      } else if (const ShortText* cell = cells.Find(count)) {
        row.Put(*cell);
      } else {
        row.Put("<td>");
        row.Put(CountDigits(count));
        row.Put("</td>");
      }
    }
    row.Put("</tr>");
    out.WriteLine(row.View());
  }
}

// The race of the first completed cell, row by row: none when no race completes a sector.
std::optional<int> FirstCompleting(const ReportInput& input, const std::vector<int>& races) {
  for (int sector = 1; sector <= input.sectors.highestSector; ++sector) {
    for (const int race : races) {
      if (CompletesSector(input.census.counts[sector][race], input.settings.planetsToComplete))
        return race;
    }
  }
  return std::nullopt;
}

// The legend under the table, its mark in the colour of the first race that completes a sector
// (or else of the first race): a colour the game has.
void WriteCensusLegend(const ReportInput& input, const std::vector<int>& races,
                       ReportFileWriter& out) {
  const int needed = input.settings.planetsToComplete;
  const int shown = FirstCompleting(input, races).value_or(races.front());
  out.WriteLine("<ul class=\"leyenda\">");
  out.WriteLine("<li><span class=\"hecho r" + Integer(shown) + "\">★ " + Integer(needed) +
                "</span> " +
                FormatText(Text("sector completado: {1} o más de la raza, sobre el color de la "
                                "raza"),
                           {Plural(needed, Text("planeta"), Text("planetas"))}) +
                "</li>");
  out.WriteLine("<li>" + std::string(Text("Un planeta cuenta en cada sector que lo contiene.")) +
                "</li>");
  out.WriteLine("</ul>");
}

}  // namespace

void WriteCensusSection(const ReportInput& input, ReportFileWriter& out) {
  const auto Line = [&](const std::string& text) { out.WriteLine(text); };
  Line("<section aria-labelledby=\"censo\">");
  Line("<h2 id=\"censo\">" + std::string(Text("Planetas por sector")) + "</h2>");
  std::vector<int> races;
  for (int race = 1; race <= kRaceCount; ++race) {
    if (IsRacePresent(input, race)) races.push_back(race);
  }
  if (races.empty()) {
    Line("<p>" + std::string(Text("Sin datos: ninguna raza ha enviado su turno.")) + "</p>");
    Line("</section>");
    return;
  }
  const int highest = input.sectors.highestSector;
  Line(std::string(highest <= kMostUnfoldedSectors ? "<details open=\"open\">" : "<details>") +
       "<summary>" +
       FormatText(Text("La tabla de {1}"), {Plural(highest, Text("sector"), Text("sectores"))}) +
       "</summary>");
  StartTable(out, "censo",
             FormatText(Text("Planetas de cada raza en cada sector en el turno {1}; {2} marca un "
                             "sector completado."),
                        {Integer(input.census.turn), "★"}),
             std::string(Text("Tabla de planetas por sector")), TableBox::kWideAndTall);
  std::string head = "<thead><tr><th scope=\"col\">" + std::string(Text("Sector")) + "</th>";
  for (const int race : races) {
    head.append("<th scope=\"col\" class=\"r").append(Integer(race)).append("\">");
    head.append(kSwatch);
    AppendXmlText(head, RaceHeading(input, race));
    head += "</th>";
  }
  Line(head + "</tr></thead>");
  Line("<tbody>");
  WriteCensusRows(input, races, out);
  Line("</tbody>");
  std::string totals = "<tfoot><tr><th scope=\"row\">" + std::string(Text("Total")) + "</th>";
  for (const int race : races)
    totals.append("<td>").append(CountDigits(RaceTotal(input, race))) += "</td>";
  Line(totals + "</tr></tfoot>");
  EndTable(out);
  Line("</details>");
  WriteCensusLegend(input, races, out);
  Line("</section>");
}

}  // namespace quorbix
