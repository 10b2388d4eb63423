// File names whose bytes are not UTF-8 survive their time as a QString.
#include "platform/qt/FileNameBytes.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <sys/stat.h>

#include "tests/support/TestEnvironment.h"

namespace {

TEST(FileNameBytes, EveryByteSequenceComesBackUnchanged) {
  const struct {
    const char* Picture;
    QByteArray Bytes;
  } cases[] = {
      {"plain ASCII", "/srv/www/index.php"},
      {"UTF-8", "/home/j\xc3\xb6rg/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80.php"},
      {"Latin-1 folder", "/home/j\xf6rg/site"},
      {"stray bytes", "/d\xff/s\xfe\x80.php"},
      {"a sequence cut short", "/a\xe6\x97"},
      {"an overlong slash", "/a\xc0\xaf..\xc0\xaf"},
      {"an encoded surrogate", "/a\xed\xb2\x80"},
      {"a character whose second half looks like an escape", "/\xf0\x90\x82\x80\xff"},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    const QString name = DecodeFileName(c.Bytes);
    EXPECT_EQ(EncodeFileName(name).toHex(), c.Bytes.toHex());
    // What is UTF-8 reads as Qt reads it; a slash or a dot is always itself.
    if (!QString::fromUtf8(c.Bytes).contains(QChar::ReplacementCharacter)) {
      EXPECT_EQ(name, QString::fromUtf8(c.Bytes));
    }
    EXPECT_EQ(name.count(u'/'), c.Bytes.count('/'));
  }
}

TEST(FileNameBytes, NamesThatAreNotUtf8AreFoundOnDisk) {
  const QByteArray folder = QFile::encodeName(QString::fromStdString(testsupport::MakeScratchDir("names"))) + "/d\xff";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray script = folder + "/s\xfe.php";
  FILE* made = ::fopen(script.constData(), "w");
  ASSERT_NE(made, nullptr);
  ::fclose(made);
  EXPECT_TRUE(IsFolderAt(DecodeFileName(folder)));
  EXPECT_TRUE(IsFileAt(DecodeFileName(script)));
  EXPECT_FALSE(IsFileAt(DecodeFileName(folder)));
  EXPECT_FALSE(IsFolderAt(DecodeFileName(script)));
  // Qt's own reading of the name names nothing.
  EXPECT_FALSE(IsFileAt(QFile::decodeName(script)));
}

} // namespace
