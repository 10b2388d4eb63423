/*
 * Tests character attributes and paragraph formatting in the rich-text model. TCountingAttributes
 * and TCountingParagraph override the protected notification hooks. They record each change notice
 * and, for attributes, the update brackets around notices. Tests can then check which fields a
 * setter marks in ChangedMask and how its notices are grouped. The paragraph tests cover defaults,
 * notices sent only on a real change, nested update counting, and how switching numbering rewrites
 * indents. The last test covers an embedded object's defaults and its graphic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/richtext/EasyRichText.h"

namespace {

// Counts the change notices and the update brackets around them.
class TCountingAttributes : public TCustomEasyEditorAttributes {
public:
  // Records "c" for each Changed call, "[" for each BeginUpdate and "]" for each EndUpdate, in
  // call order.
  std::string Log;

protected:
  void Changed() override { Log += "c"; }
  void BeginUpdate() override { Log += "["; }
  void EndUpdate() override { Log += "]"; }
};

class TCountingParagraph : public TCustomEasyParagraph {
public:
  // Counts Changed calls only; the paragraph's own update counting decides when they happen.
  int Notices = 0;

protected:
  void Changed() override { ++Notices; }
};

TEST(EasyRichTextTest, AttributesStartUnsetWithNoColours) {
  TCustomEasyEditorAttributes attributes;
  EXPECT_EQ(attributes.ChangedMask(), 0u);
  EXPECT_EQ(attributes.Color(), clNoColor);
  EXPECT_EQ(attributes.BackColor(), clNoColor);
  EXPECT_EQ(attributes.ScriptPosition(), spNormal);
}

TEST(EasyRichTextTest, EachSetterMarksItsFieldsAndNotifies) {
  struct Case {
    const char* name;
    // A plain function pointer; the captureless lambdas in the table convert to it.
    void (*set)(TCustomEasyEditorAttributes&);
    TEasyAttributesMask mask;
  };
  const std::vector<Case> cases{
      {"Color", [](TCustomEasyEditorAttributes& a) { a.SetColor(clRed); }, eamColor},
      {"BackColor", [](TCustomEasyEditorAttributes& a) { a.SetBackColor(clNoColor); }, eamBackColor},
      {"Name", [](TCustomEasyEditorAttributes& a) { a.SetName(u"Arial"); }, eamName},
      {"Charset", [](TCustomEasyEditorAttributes& a) { a.SetCharset(0); }, eamCharset},
      {"Pitch", [](TCustomEasyEditorAttributes& a) { a.SetPitch(1); }, eamPitch},
      {"Size", [](TCustomEasyEditorAttributes& a) { a.SetSize(10); }, eamSize},
      {"empty Style", [](TCustomEasyEditorAttributes& a) { a.SetStyle(0); }, eamStyle},
      {"bold+underline", [](TCustomEasyEditorAttributes& a) { a.SetStyle(fsBold | fsUnderline); },
       eamStyle | eamBold | eamUnderline},
      {"italic+strike", [](TCustomEasyEditorAttributes& a) { a.SetStyle(fsItalic | fsStrikeOut); },
       eamStyle | eamItalic | eamStrikeOut},
      {"subscript", [](TCustomEasyEditorAttributes& a) { a.SetScriptPosition(spSubscript); },
       eamScriptPosition | eamSubscript},
      {"sub then super",
       [](TCustomEasyEditorAttributes& a) {
         // The later setter replaces eamSubscript with eamSuperscript in the mask, and
         // eamScriptPosition stays set.
         a.SetScriptPosition(spSubscript);
         a.SetScriptPosition(spSuperscript);
       },
       eamScriptPosition | eamSuperscript},
      {"super then normal",
       [](TCustomEasyEditorAttributes& a) {
         // Going back to normal leaves only eamScriptPosition, with no script flag.
         a.SetScriptPosition(spSuperscript);
         a.SetScriptPosition(spNormal);
       },
       eamScriptPosition},
      {"LinkObject", [](TCustomEasyEditorAttributes& a) { a.SetLinkObject(7); }, eamLinkObject},
      {"Hyperlink", [](TCustomEasyEditorAttributes& a) { a.SetHyperlink(u"x"); }, eamHyperlink},
      {"ExtraFlag", [](TCustomEasyEditorAttributes& a) { a.SetExtraFlag(1); }, eamExtraFlag},
  };
  for (const Case& c : cases) {
    TCountingAttributes attributes;
    c.set(attributes);
    EXPECT_EQ(attributes.ChangedMask(), c.mask) << c.name;
    // This checks only that some notice was logged, not how many.
    EXPECT_FALSE(attributes.Log.empty()) << c.name;
  }
}

TEST(EasyRichTextTest, SameValueStillMarksTheField) {
  TCountingAttributes attributes;
  // Setting the default value 0 still marks eamSize and sends one notice, unlike the paragraph
  // setters, which skip unchanged values.
  attributes.SetSize(0);
  EXPECT_EQ(attributes.ChangedMask(), eamSize);
  EXPECT_EQ(attributes.Log, "c");
}

TEST(EasyRichTextTest, AssignFromFontTakesItsFieldsAndResetsTheScript) {
  TCountingAttributes attributes;
  attributes.SetScriptPosition(spSuperscript);
  attributes.SetHyperlink(u"kept");
  // The log is cleared so that only the notices from Assign are checked.
  attributes.Log.clear();
  const TEasyTextFont font{u"Courier New", 1, 2, 12, fsItalic, clBlue};
  // Assign from a font takes name, charset, pitch, size, style and colour, forces the script
  // position to normal, and leaves the hyperlink as it was. Its notices come inside one update
  // bracket.
  attributes.Assign(font);

  EXPECT_EQ(attributes.Name(), u"Courier New");
  EXPECT_EQ(attributes.Charset(), 1);
  EXPECT_EQ(attributes.Pitch(), 2);
  EXPECT_EQ(attributes.Size(), 12);
  EXPECT_EQ(attributes.Style(), fsItalic);
  EXPECT_EQ(attributes.Color(), clBlue);
  EXPECT_EQ(attributes.ScriptPosition(), spNormal);
  EXPECT_EQ(attributes.Hyperlink(), u"kept");
  // eamHyperlink remains from the earlier SetHyperlink, while the eamSuperscript flag from the
  // earlier script setter is gone.
  EXPECT_EQ(attributes.ChangedMask(), eamColor | eamName | eamCharset | eamStyle | eamItalic | eamSize |
                                          eamPitch | eamScriptPosition | eamHyperlink);
  EXPECT_EQ(attributes.Log.front(), '[');
  EXPECT_EQ(attributes.Log.back(), ']');
}

TEST(EasyRichTextTest, AssignFromAttributesCopiesEveryFieldWithTheMask) {
  TCustomEasyEditorAttributes source;
  source.SetCharset(128);
  source.SetBackColor(clYellow);
  source.SetName(u"Arial");
  source.SetPitch(1);
  source.SetSize(9);
  source.SetStyle(fsBold);
  source.SetScriptPosition(spSubscript);
  source.SetLinkObject(3);
  source.SetHyperlink(u"http://x/");
  source.SetExtraFlag(1);

  TCountingAttributes target;
  target.SetColor(clRed);
  // Assign copies every field and the whole mask, including the source's unset colour. The log
  // "c[c]" is the SetColor notice followed by one notice from Assign inside its bracket.
  target.Assign(source);
  EXPECT_EQ(target.Color(), clNoColor);
  EXPECT_EQ(target.Charset(), 128);
  EXPECT_EQ(target.BackColor(), clYellow);
  EXPECT_EQ(target.Name(), u"Arial");
  EXPECT_EQ(target.Pitch(), 1);
  EXPECT_EQ(target.Size(), 9);
  EXPECT_EQ(target.Style(), fsBold);
  EXPECT_EQ(target.ScriptPosition(), spSubscript);
  EXPECT_EQ(target.LinkObject(), 3);
  EXPECT_EQ(target.Hyperlink(), u"http://x/");
  EXPECT_EQ(target.ExtraFlag(), 1);
  EXPECT_EQ(target.ChangedMask(), source.ChangedMask());
  EXPECT_EQ(target.Log, "c[c]");
}

TEST(EasyRichTextTest, ParagraphDefaultsAndNoticeOnlyOnChange) {
  TCountingParagraph paragraph;
  EXPECT_EQ(paragraph.Alignment(), algLeft);
  EXPECT_EQ(paragraph.NumberStart(), 1);
  EXPECT_EQ(paragraph.NumberingRestart(), 0);

  // Setting a paragraph field to the value it already has sends no notice.
  paragraph.SetLeftIndent(0);
  paragraph.SetAlignment(algLeft);
  EXPECT_EQ(paragraph.Notices, 0);
  paragraph.SetRightIndent(5);
  paragraph.SetAlignment(algJustify);
  EXPECT_EQ(paragraph.Notices, 2);
}

TEST(EasyRichTextTest, ParagraphNoticeWaitsForTheOutermostEndUpdate) {
  TCountingParagraph paragraph;
  // With nested brackets, notices are held until the outermost EndUpdate and then sent once for
  // all changes made inside.
  paragraph.BeginUpdate();
  paragraph.BeginUpdate();
  paragraph.SetLeftIndent(10);
  paragraph.SetFirstIndent(-5);
  paragraph.EndUpdate();
  EXPECT_EQ(paragraph.Notices, 0);
  paragraph.EndUpdate();
  EXPECT_EQ(paragraph.Notices, 1);
  paragraph.EndUpdate(); // an unmatched end changes nothing
  EXPECT_EQ(paragraph.UpdateCount(), 0);

  // A bracket that contains no change sends no notice.
  paragraph.BeginUpdate();
  paragraph.EndUpdate();
  EXPECT_EQ(paragraph.Notices, 1);
}

TEST(EasyRichTextTest, SwitchingNumberingOnTurnsAFirstIndentIntoAHangingIndent) {
  struct Case {
    const char* name;
    int firstIndent;
    int expectedFirst;
    int expectedLeft;
  };
  // For example, a first indent of 30 over a left indent of 10 becomes a hanging first indent of
  // -24 with a left indent of 48. With no first indent, both values stay as they were. In both
  // cases the start resets to 1 and restart becomes 1.
  for (const Case& c : {Case{"first indent set", 30, -24, 48}, Case{"no first indent", 0, 0, 10}}) {
    TCountingParagraph paragraph;
    paragraph.SetLeftIndent(10);
    paragraph.SetFirstIndent(c.firstIndent);
    paragraph.SetNumberStart(5);
    // The counter is reset so that only SetNumbering is counted; it sends exactly one notice
    // although it changes several fields.
    paragraph.Notices = 0;
    paragraph.SetNumbering(nmNumbers);
    EXPECT_EQ(paragraph.FirstIndent(), c.expectedFirst) << c.name;
    EXPECT_EQ(paragraph.LeftIndent(), c.expectedLeft) << c.name;
    EXPECT_EQ(paragraph.NumberStart(), 1) << c.name;
    EXPECT_EQ(paragraph.NumberingRestart(), 1) << c.name;
    EXPECT_EQ(paragraph.Notices, 1) << c.name;
  }
}

TEST(EasyRichTextTest, ChangingBetweenListKindsKeepsIndentsAndStart) {
  TCustomEasyParagraph paragraph;
  paragraph.SetNumbering(nmBullets);
  paragraph.SetFirstIndent(-10);
  paragraph.SetNumberStart(3);
  // Moving between bullets and numbers leaves indents and start alone, unlike switching numbering
  // on from the default in the test above.
  paragraph.SetNumbering(nmNumbers);
  EXPECT_EQ(paragraph.FirstIndent(), -10);
  EXPECT_EQ(paragraph.NumberStart(), 3);
  paragraph.SetNumbering(nmNone);
  EXPECT_EQ(paragraph.Numbering(), nmNone);
  // Turning numbering off leaves NumberingRestart at the 1 set when it was switched on.
  EXPECT_EQ(paragraph.NumberingRestart(), 1);
}

TEST(EasyRichTextTest, EmbeddedObjectDefaultsAndGraphic) {
  struct TSizedGraphic : TEasyGraphic {
    int Width() const override { return 3; }
    int Height() const override { return 4; }
  } graphic;
  TCustomEasyEditorObject object;
  // A new object is 16 by 16, is not stretched and has no graphic.
  EXPECT_EQ(object.Width(), 16);
  EXPECT_EQ(object.Height(), 16);
  EXPECT_FALSE(object.Stretch());
  EXPECT_EQ(object.GetGraphic(), nullptr);
  // The graphic is declared before the object, so it is destroyed after it.
  object.SetGraphic(&graphic);
  EXPECT_EQ(object.GetGraphic()->Width(), 3);
}

} // namespace
