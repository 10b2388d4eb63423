// Edit source: the parsing schedule, hyperlink and spell-check marks, and the link to the parser.
#include <gtest/gtest.h>

#include "tests/text/EasyEditSourceTestSupport.h"

using namespace sourcetest;

TEST(EasyEditSourceParse, Probe) {
  auto parser = MakeCommentParser();
  TEasyEditSource source;
  Load(source, "a \"str\" b /* c\nstill */ d\n\"open\n");
  source.SetParser(parser.get());
  source.ParseToLine(10);
  for (int i = 0; i < 3; ++i)
    std::cout << StylePicture(source, i) << " " << source.Lines().GetLineState(i) << "\n";
}
