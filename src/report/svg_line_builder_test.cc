#include "report/svg_line_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/line_collector.h"

namespace quorbix {
namespace {

// The bytes a file writer makes of its calls: each text and a line end.
class FileBytes : public ReportFileWriter {
 public:
  void WriteLine(std::string_view text) override {
    bytes.append(text);
    bytes.append("\r\n");
    ++calls;
  }
  void Commit() override {}
  std::string bytes;
  int calls = 0;
};

// Lines of every way of building them, enough for several hand-overs: the file holds each once,
// in order, none cut where a hand-over fell, and nothing before Flush() is lost.
TEST(LineBuilder, HandsOverWholeLinesInOrderAcrossItsBuffer) {
  FileBytes file;
  std::string expected;
  {
    LineBuilder line(file);
    for (int k = 0; k < 3000; ++k) {
      switch (k % 4) {
        case 0:
          line << "<a x=\"" << k << "\" y=\"" << k * 0.5 << "\"/>";
          line.End();
          expected += "<a x=\"" + std::to_string(k) + "\" y=\"" + std::to_string(k / 2) +
                      (k % 2 != 0 ? ".5" : "") + "\"/>\r\n";
          break;
        case 1:
          line.Write("</g>");
          expected += "</g>\r\n";
          break;
        case 2: {
          char* at = Put(line.Open(), "<b n=\"");
          line.End(Put(PutXmlInteger(at, k), "\"/>"));
          expected += "<b n=\"" + std::to_string(k) + "\"/>\r\n";
          break;
        }
        case 3: {
          const std::string wide(k % 700, 'w');  // lines of up to several hundred characters
          line << wide;
          line.End();
          expected += wide + "\r\n";
          break;
        }
      }
    }
    line.Flush();
  }
  EXPECT_EQ(file.bytes, expected);
  EXPECT_GT(file.calls, 1);
  EXPECT_LT(file.calls, 3000 / 100);
}

TEST(LineCollector, KeepsEachLineOfWhatItIsHandedAtOnce) {
  const struct {
    std::vector<std::string_view> handed;
    std::vector<std::string> lines;
  } cases[] = {
      {{"one"}, {"one"}},
      {{""}, {""}},
      {{"a\r\nb\r\n\r\nc", "d"}, {"a", "b", "", "c", "d"}},
      {{"lone\rcarriage\nand feed"}, {"lone\rcarriage\nand feed"}},
  };
  for (const auto& c : cases) {
    LineCollector collector;
    for (const std::string_view text : c.handed) collector.WriteLine(text);
    EXPECT_EQ(collector.lines, c.lines);
  }
}

}  // namespace
}  // namespace quorbix
