#include "driver/command_line.h"

#include "base/text_helpers.h"

namespace quorbix {

std::string ReadCommandTail(std::string_view raw) {
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  std::size_t end = start;
  while (end < raw.size() && raw[end] != '\r' && raw[end] != '\0') ++end;
  return UpperCase(raw.substr(start, end - start));
}

std::size_t FindNextSpace(std::string_view text, std::size_t from) {
  const std::size_t space = text.find(' ', from);
  return space == std::string_view::npos ? text.size() - 1 : space;
}

std::size_t FindEquals(std::string_view text) { return text.find('='); }

void SplitCommandLine(RunState& state) {
  ArgumentTable& table = state.arguments;
  table.argumentCount = 0;
  const std::string tail = ReadCommandTail(state.commandTail);
  if (tail.empty()) return;
  // Every blank after the first of a run starts an empty argument: arguments are separated
  // by single blanks, and each one keeps the blank that follows it.
  const std::size_t length = tail.size();
  std::size_t p = 0;
  while (p < length) {
    const std::size_t e = FindNextSpace(tail, p);
    ArgumentRecord& record = table.records[table.argumentCount + 1];
    ++table.argumentCount;
    const std::string_view argument = std::string_view(tail).substr(p, e - p + 1);
    const std::size_t q = FindEquals(argument);
    std::string key(argument.substr(0, q));
    const std::string_view value =
        q == std::string_view::npos ? std::string_view() : argument.substr(q + 1);
    key = TrimSpaces(key);
    if (!key.empty() && (key[0] == '/' || key[0] == '-')) key.erase(0, 1);
    record.key = FixedField(key);
    record.value = FixedField(value);
    p = e + 1;
  }
}

void ApplyOptions(RunState& state) {
  RunSettings& settings = state.settings;
  for (int i = 1; i <= state.arguments.argumentCount; ++i) {
    const ArgumentRecord& record = state.arguments.records[i];
    const std::string key = TrimSpaces(record.key);
    const std::string value = TrimSpaces(record.value);
    if (key == "NP") settings.gameName = UnderscoresToSpaces(value);
    if (key == "R") settings.reportPath = value;
    if (key == "M") settings.mapPath = value;
    if (key == "P") settings.planetsToComplete = RoundToInt16(NumericValue(value));
    if (key == "HTML") settings.reportFormat = ReportFormat::kHtml;
    if (key == "SVG") settings.drawStarMap = true;
  }
}

}  // namespace quorbix
