// Info files: both forms, blocks, meta files, aliases, value reading, sources.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelNamedVars.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelResource.h"
#include "engine/core/QelRez.h"
#include "engine/core/QelString.h"
#include "engine/core/QelStringFormatter.h"

namespace {

// An archive reader over a map of items that counts the reads of each.
class CMapRez : public CQelRez {
 public:
  // Works in two modes. With a null ppBuffer it only reports the item's size; otherwise it copies
  // at most *pSize bytes into the caller's buffer and sets *pSize to the number copied. No
  // terminator is added, and a missing item leaves the outputs alone.
  bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char**, int*) override {
    // The map compares names exactly, case included. The meta file test relies on this to tell a
    // cached block from a fresh read.
    auto it = items.find(pName);
    if (it == items.end()) return false;
    const std::string& data = it->second;
    if (!ppBuffer) {
      *pSize = int(data.size());
      return true;
    }
    // Counted after the size query has returned, so asking for the size and then reading adds one,
    // not two.
    ++reads[pName];
    int n = std::min(*pSize, int(data.size()));
    std::memcpy(*ppBuffer, data.data(), size_t(n));
    *pSize = n;
    return true;
  }
  std::map<std::string, std::string> items;
  std::map<std::string, int> reads;
};

// Passes no block name, so the whole text is taken as one store. The size leaves out the
// terminator, so the parser has to stop by length.
bool LoadText(CQelInfo& info, const std::string& text) {
  return info.LoadFromMemory(text.data(), text.size());
}

// The store as text, entry by entry.
std::string Dump(const CQelInfo& info) {
  // Walks section by section, and entries of the same type share one section, so the output groups
  // entries by type and does not always follow the file. The header is repeated for every entry to
  // keep their borders visible.
  std::string out;
  for (CQelInfoSection* s = info.GetFirstSection(); s; s = s->GetNextSection())
    for (CQelInfoEntry* e = s->GetFirstEntry(); e; e = e->GetNextEntry()) {
      out += std::string("[") + s->GetType() + "]\n";
      for (CQelInfoPair* p = e->GetFirstPair(); p; p = p->GetNextPair())
        out += std::string(p->GetKey()) + "=" + p->GetValue() + "\n";
    }
  return out;
}

// Makes a new randomly named folder on each call but not the file itself, so two calls give paths
// in different folders and a file named here does not exist until a test writes it.
std::string TempPath(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("vendaro-info-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace

TEST(QelInfo, TextForm) {
  CQelInfo info;
  ASSERT_TRUE(LoadText(info,
                       "name=before any header\n"
                       "[shop]\nname=Cafe\n"
                       "  [shop]\r\n\tname=Deli\r\n"
                       "key = value # note\n"
                       "a=1\na=2\n"
                       "v=Line\\nTwo\\#3\n"
                       "empty=\n=no key\nno equals sign\n"
                       "# a comment line\n\n"
                       "[broken\nlost=yes\n"
                       "[shop]\nback\\\nslash=x\\\\y\\q\n"));
  CQelInfoSection* shop = info.FindSection(" SHOP ");
  ASSERT_NE(shop, nullptr);
  // Each [shop] header adds an entry to the same section. The pair before the first header and the
  // header without its closing bracket leave no section of their own.
  EXPECT_EQ(info.GetFirstSection()->GetNextSection(), nullptr) << "one section";
  // The second and third arguments choose the entry by one of its pairs, the fourth names the
  // value wanted and the fifth is the default. The last flag lets "deli" match "Deli"; without it
  // the default comes back.
  EXPECT_STREQ(info.GetString("shop", "name", "deli", "name", "-", true), "Deli");
  EXPECT_STREQ(info.GetString("shop", "name", "deli", "name", "-", false), "-");
  // With no key to match, the section's first entry is used.
  EXPECT_STREQ(info.GetString("shop", nullptr, nullptr, "name", "-"), "Cafe");
  CQelInfoEntry* deli = info.FindEntry("shop", "name", "Deli");
  ASSERT_NE(deli, nullptr);
  // The comment is cut at the # but the blanks around the value stay, so callers who need it
  // trimmed must do that themselves.
  EXPECT_STREQ(deli->GetString("key", "-"), " value ") << "found trimmed, kept verbatim";
  EXPECT_STREQ(deli->FindPair("key")->GetKey(), "key ");
  EXPECT_EQ(deli->GetInt("a", 0), 1) << "first value wins";
  // \n becomes a line break, and \# gives a plain # that does not start a comment.
  EXPECT_STREQ(deli->GetString("v", "-"), "Line\nTwo#3");
  EXPECT_STREQ(deli->GetString("empty", "-"), "");
  EXPECT_STREQ(deli->GetString("lost", "-"), "-") << "pairs after a broken header are dropped";
  EXPECT_EQ(info.FindEntry("shop", "name", nullptr), nullptr);
  EXPECT_EQ(info.FindEntry(nullptr, nullptr, nullptr), nullptr);
  // A backslash before the line end is dropped; lines do not continue.
  CQelInfoEntry* third = deli->GetNextEntry();
  ASSERT_NE(third, nullptr);
  // The line "back" has no equals sign once its backslash is gone, so it yields no pair, and
  // "slash" starts a line of its own.
  EXPECT_EQ(third->FindPair("back"), nullptr);
  // The text holds x\\y\q: the doubled backslash becomes one, and the one before q, which is no
  // known escape, is dropped.
  EXPECT_STREQ(third->GetString("slash", "-"), "x\\yq");

  // Repeated keys and section types match trimmed and ignoring case.
  CQelInfo cased;
  // "k" with its trailing blanks repeats K, so the value 2 is discarded. [ T ] joins the section
  // opened by [t], so the dump shows the first spelling twice.
  ASSERT_TRUE(LoadText(cased, "[t]\nK=1\nk \t=2\n[ T ]\nx=1\n"));
  EXPECT_EQ(Dump(cased), "[t]\nK=1\n[t]\nx=1\n");
}

TEST(QelInfo, XmlForm) {
  CQelInfo info;
  ASSERT_TRUE(LoadText(info,
                       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                       "<qelinfo>\n"
                       "  <string ID=\"HI\">Hi</string>\n"
                       "  <shop name=\"Cafe\" empty=\"\"><a>1</a><a>2</a><b></b>\n  </shop>\n"
                       "</qelinfo>\n"));
  CQelInfoEntry* hi = info.FindEntry("string", "ID", "HI");
  ASSERT_NE(hi, nullptr);
  // Attributes come first, in their order, and the element's own text follows as a pair named
  // "val".
  EXPECT_STREQ(hi->GetFirstPair()->GetKey(), "ID");
  EXPECT_STREQ(hi->GetString("val", "-"), "Hi");
  CQelInfoEntry* shop = info.FindEntry("shop", nullptr, nullptr);
  ASSERT_NE(shop, nullptr);
  // The two forms differ here. Text keeps the first of several equal keys and stores empty values,
  // while XML keeps each repeat and drops the empty ones, so the missing "empty" and "b" are
  // intended.
  EXPECT_EQ(Dump(info), "[string]\nID=HI\nval=Hi\n[shop]\nname=Cafe\na=1\na=2\n")
      << "repeated keys kept, empty values dropped";

  // Each string starts like XML, so it has to fail as XML instead of being read as text lines: a
  // wrong root element, an element left open, and a declaration cut short.
  for (const char* bad : {"<?xml version=\"1.0\"?><other><x/></other>",
                          "<?xml version=\"1.0\"?><qelinfo><x></qelinfo>", "<?xml version"}) {
    CQelInfo store;
    EXPECT_FALSE(LoadText(store, bad)) << bad;
  }
}

TEST(QelInfo, TextAndXmlFormsLoadAlike) {
  CQelInfo text, xml;
  ASSERT_TRUE(LoadText(text,
                       "[BUILD]\nSKIP_LOGO_1=false\nVERSION_SUFFIX=unl\n"
                       "[string]\nID=GAME_TITLE\nval=Vendaro!\n"
                       "[string]\nID=GREETING\nval=Grüße, {$user}\n"));
  // The declaration is written in capitals to show that the form is recognised regardless of case.
  // Child elements such as SKIP_LOGO_1 become pairs just as attributes do.
  ASSERT_TRUE(LoadText(xml,
                       "<?XML version=\"1.0\" encoding=\"UTF-8\"?>\n<qelinfo>\n"
                       "<BUILD><SKIP_LOGO_1>false</SKIP_LOGO_1><VERSION_SUFFIX>unl</VERSION_SUFFIX>"
                       "</BUILD>\n"
                       "<string ID=\"GAME_TITLE\">Vendaro!</string>\n"
                       "<string ID=\"GREETING\">Grüße, {$user}</string>\n</qelinfo>\n"));
  EXPECT_EQ(Dump(text), Dump(xml));
  EXPECT_STREQ(xml.GetString("string", "ID", "GREETING", "val", "-"), "Grüße, {$user}");
}

TEST(QelInfo, TypedValues) {
  // Reading takes the leading number and ignores the rest, so "0x10" stops at the x and gives 0.
  // Without any digit the default is returned, and values beyond the int range are clamped to its
  // limits.
  struct IntCase { const char* text; int expect; };
  for (IntCase c : {IntCase{"12abc", 12}, {"abc", -1}, {"-", -1}, {" -7", -7}, {"", -1},
                    {"3000000000", INT_MAX}, {"-3000000000", INT_MIN}, {"0x10", 0}})
    EXPECT_EQ(CQelInfo::ReadInt(c.text, -1), c.expect) << c.text;
  // Only values above zero are accepted: "0" and "-2.5" give the default 9, as do "nan" and 1e39,
  // which does not fit a float.
  struct FloatCase { const char* text; float expect; };
  for (FloatCase c : {FloatCase{"1.5", 1.5f}, {"0", 9.f}, {"-2.5", 9.f}, {"-", 9.f}, {".", 9.f},
                      {"1e39", 9.f}, {"nan", 9.f}, {"2.5kg", 2.5f}})
    EXPECT_EQ(CQelInfo::ReadFloat(c.text, 9.f), c.expect) << c.text;
  // Each text is read twice, with default true and default false, and the results are added. A
  // real true gives 1 + 1 = 2 and a real false 0, while unrecognised text returns each default, 1
  // + 0 = 1. So "yes" and "1" are not true.
  struct BoolCase { const char* text; int expect; };
  // 2: true, 0: false, 1: the default.
  for (BoolCase c : {BoolCase{" TRUE ", 2}, {"false", 0}, {"yes", 1}, {"1", 1}, {"", 1}})
    EXPECT_EQ(CQelInfo::ReadBool(c.text, true) + CQelInfo::ReadBool(c.text, false),
              c.expect) << c.text;

  CQelInfo info;
  ASSERT_TRUE(LoadText(info, "[n]\ni=12abc\nf=0.25\nb=TRUE\n"));
  EXPECT_EQ(info.GetInt("n", nullptr, nullptr, "i", 0), 12);
  EXPECT_EQ(info.GetFloat("n", nullptr, nullptr, "f", 0), 0.25f);
  EXPECT_TRUE(info.GetBool("n", nullptr, nullptr, "b", false));
  // A null key and an unknown section both end in the caller's default, so lookups need no checks
  // beforehand.
  EXPECT_EQ(info.GetInt("n", nullptr, nullptr, nullptr, 5), 5);
  EXPECT_EQ(info.GetInt("none", nullptr, nullptr, "i", 5), 5);
}

TEST(QelInfo, TextBlocks) {
  // A backslash escapes in this form, so a block name's own backslash is written twice.
  const std::string text =
      "[top]\nk=unnamed\n"
      "[[info\\\\a.qvf]\n[s]\nk=a\n"
      "[[x]\n[top]\nk2=unnamed again\n"
      "[[INFO\\\\B.QVF]\n[s]\nk=b\n";
  {
    CQelInfo info;
    // The wanted name is info\b.qvf and the block is headed INFO\B.QVF once unescaped, so names
    // match ignoring case. Pairs outside the chosen block are skipped.
    ASSERT_TRUE(info.LoadFromMemory(text.data(), text.size(), "info\\b.qvf"));
    EXPECT_EQ(Dump(info), "[s]\nk=b\n");
  }
  {
    CQelInfo info;
    ASSERT_TRUE(info.LoadFromMemory(text.data(), text.size(), ""));
    EXPECT_EQ(Dump(info), "[top]\nk=unnamed\n[top]\nk2=unnamed again\n");
  }
  {
    // Without a block name, block lines are section headers.
    CQelInfo info;
    ASSERT_TRUE(LoadText(info, text));
    // Only the outer brackets are stripped, so the second opening bracket becomes part of the
    // section type.
    EXPECT_NE(info.FindSection("[info\\a.qvf"), nullptr);
  }
  {
    CQelInfo info;
    std::string broken = "[[a.qvf]\n[s]\nk=1\n[[no close\n[t]\nk=2\n";
    // A block header without its closing bracket makes the load fail, yet the pairs read before it
    // stay. Callers must go by the result, not by whether the store has content.
    EXPECT_FALSE(info.LoadFromMemory(broken.data(), broken.size(), "a.qvf"));
    EXPECT_EQ(Dump(info), "[s]\nk=1\n") << "what was read stays";
  }
}

TEST(QelInfo, MetaFiles) {
  CMapRez rez;
  // The textdefs part names the key that receives an element's text: "val" in general, "body" for
  // info\special.qvf. _aliasmaster and _alias link strings by number, so B takes over A's text,
  // while C keeps its own because no master has number 7.
  rez.items["meta.qvf"] =
      "<?xml version=\"1.0\"?><qelinfometa>"
      "<textdefs><allfiles><alltypes><param name=\"val\" default=\"TRUE\"/></alltypes>"
      "</allfiles><files/><file name=\"info\\special.qvf\"><alltypes>"
      "<param name=\"body\" default=\"true\"/></alltypes></file></textdefs>"
      "<metafile file=\"info\\lang.qvf\"><string ID=\"A\" _aliasmaster=\"1\">Alpha</string>"
      "</metafile>"
      "<metafile file=\"INFO/LANG.QVF\"><string ID=\"B\" _alias=\"1\">old</string>"
      "<string ID=\"C\" _alias=\"7\">kept</string></metafile>"
      "<metafile><string ID=\"NOFILE\">never</string></metafile>"
      "<metafile file=\"info\\special.qvf\"><note>Body text</note></metafile>"
      "</qelinfometa>";
  rez.items["other.qvf"] =
      "<?xml version=\"1.0\"?><qelinfometa><metafile file=\"x\"><s k=\"v\"/></metafile>"
      "</qelinfometa>";
  rez.items["textmeta.qvf"] = "[[info\\\\lang.qvf]\n[string]\nID=T\nval=from text\n";

  CQelInfo info;
  ASSERT_TRUE(info.Load("info\\lang.qvf", &rez, "meta.qvf"));
  // Both blocks for lang.qvf are merged although one is written INFO/LANG.QVF, so case and slash
  // direction do not matter. The two alias attributes are used up and do not appear as pairs.
  EXPECT_EQ(Dump(info), "[string]\nID=A\nval=Alpha\n[string]\nID=B\nval=Alpha\n"
                        "[string]\nID=C\nval=kept\n");
  // The archive map has no META.QVF, so this load can only succeed from the blocks cached by the
  // previous one, whose name is compared ignoring case.
  ASSERT_TRUE(info.Load("info\\special.qvf", &rez, "META.QVF"));
  EXPECT_STREQ(info.GetString("note", nullptr, nullptr, "body", "-"), "Body text");
  EXPECT_FALSE(info.Load("info\\absent.qvf", &rez, "meta.qvf"));
  EXPECT_EQ(rez.reads["meta.qvf"], 1) << "read once for every block";

  // The cache holds one meta file at a time, so loading from another one pushes the first out and
  // it has to be read again.
  ASSERT_TRUE(info.Load("x", &rez, "other.qvf"));
  ASSERT_TRUE(info.Load("info\\lang.qvf", &rez, "meta.qvf"));
  EXPECT_EQ(rez.reads["meta.qvf"], 2) << "another meta file replaced the cache";

  CQelInfo fromText;
  ASSERT_TRUE(fromText.Load("info\\lang.qvf", &rez, "textmeta.qvf"));
  EXPECT_STREQ(fromText.GetString("string", "ID", "T", "val", "-"), "from text");
  // A block the meta file lacks fails in either form, so start-up falls back to the next source.
  EXPECT_FALSE(fromText.Load("info\\absent.qvf", &rez, "textmeta.qvf"));
}

TEST(QelInfo, SourcesAndFailures) {
  // The log has to be open before the loads, since the checks below read the last message back
  // from it.
  ASSERT_TRUE(g_Log.Open(nullptr, false, true));
  CQelInfo info;
  info.SetLog(&g_Log);
  EXPECT_FALSE(info.Load(nullptr));
  EXPECT_FALSE(info.Load(""));
  std::string missing = TempPath("missing.qvf");
  EXPECT_FALSE(info.Load(missing.c_str()));
  // The end of the message is the system's text for a missing file, which shows that the cause is
  // passed on and not just the failure.
  EXPECT_EQ(g_Log.GetLastMessage(), "CQelInfo::Load failed error = No such file or directory\n");

  std::string empty = TempPath("empty.qvf");
  std::ofstream(empty).close();
  EXPECT_FALSE(info.Load(empty.c_str()));

  // A bare name is looked up in the program folder.
  std::string game = TempPath("game.qvf");
  // The temporary stream closes at the end of this statement, so the content is on disk before
  // Load opens the file.
  std::ofstream(game) << "[BUILD]\nDO_LOGO_2=true\n";
  QelSetProgramFolder(std::filesystem::path(game).parent_path().string());
  EXPECT_TRUE(info.Load("game.qvf"));
  // The message goes on with a pointer value that changes from run to run, so only the fixed part
  // is searched for.
  EXPECT_NE(g_Log.GetLastMessage().find("CQelInfo::Load file name = game.qvf pRez = "),
            std::string::npos);
  QelSetProgramFolder("");
  EXPECT_TRUE(info.GetBool("BUILD", nullptr, nullptr, "DO_LOGO_2", false));

  static const char kStartup[] = "[startup]\nnowindowmenu=false\n";
  // One is taken off the size so that the terminator does not count as file content.
  QelAddResource("STARTUP", "QVFFILE", kStartup, sizeof(kStartup) - 1);
  EXPECT_TRUE(info.LoadFromResource("STARTUP", "QVFFILE", nullptr));
  EXPECT_FALSE(info.LoadFromResource("NOTHERE", "QVFFILE", nullptr));
  QelRemoveResource("STARTUP", "QVFFILE");
  // Read after the resource was removed, so the store must hold its own copy of the values. The
  // default is true, so a false result can only come from the loaded text.
  EXPECT_FALSE(info.GetBool("startup", nullptr, nullptr, "nowindowmenu", true));

  // An over-long line is cut, not overrun.
  std::string longLine = "[s]\nk=" + std::string(20000, 'x') + "\nnext=1\n";
  CQelInfo store;
  ASSERT_TRUE(LoadText(store, longLine));
  // The kept part of the line includes "k=", which takes two characters, so the value is two
  // shorter than the limit.
  EXPECT_EQ(std::strlen(store.GetString("s", nullptr, nullptr, "k", "")), CQelInfo::kMaxLine - 2);
  // The rest of the long line is thrown away, not read as another line, and parsing picks up at
  // the next real one.
  EXPECT_EQ(store.GetInt("s", nullptr, nullptr, "next", 0), 1);
  g_Log.Close();
}

TEST(QelInfo, ReplaceValueChars) {
  CQelInfo info;
  ASSERT_TRUE(LoadText(info, "[string]\nID=A\nval=Hi there\n[other]\nval=Keep me\n"));
  // Replaces each character of the matching values except those in the last argument, so "Hi
  // there" keeps its blank and becomes "XX XXXXX". Other keys and sections are untouched.
  info.ReplaceValueChars("string", "val", 'X', " ");
  EXPECT_STREQ(info.GetString("string", nullptr, nullptr, "val", ""), "XX XXXXX");
  EXPECT_STREQ(info.GetString("string", nullptr, nullptr, "ID", ""), "A");
  // Null for the type and the key stands for any, so values outside [string] are now replaced too.
  info.ReplaceValueChars(nullptr, nullptr, 'X', " ");
  EXPECT_STREQ(info.GetString("other", nullptr, nullptr, "val", ""), "XXXX XX");
}

// Localised texts come from the store's "string" entries (key "ID", text "val"), in either form.
TEST(QelInfo, LocalizedTextFromTheStore) {
  for (const char* text :
       {"[string]\nID=ZRS_GOAL\nval=Earn {$add} at {$shop}.\n",
        "<?xml version=\"1.0\"?><qelinfo><string ID=\"ZRS_GOAL\">Earn {$add} at {$shop}.</string>"
        "</qelinfo>"}) {
    CQelInfo info;
    ASSERT_TRUE(LoadText(info, text));
    CQelInfoTextSourceT<CQelInfo> source(&info);
    // Registers pointers to objects that live for this one pass of the loop, so they must be
    // withdrawn before the pass ends; the next pass registers a new source over a new store.
    QelSetLocalizedTextServices(&source, &g_QelStringFormatter);
    CQelNamedVars vars;
    vars.AddInt32("add", 250);
    CQelString shop("Caf\xC3\xA9 \xE4\xB8\xAD");
    vars.AddString("shop", &shop);
    char out[128] = "";
    // The id is stored in capitals and asked for in lower case, so the lookup ignores case. {$add}
    // and {$shop} are then filled from the variables of the same name, the number as plain digits
    // and the shop name as unchanged UTF-8 bytes.
    EXPECT_TRUE(FormatLocalizedText("zrs_goal", &vars, out, sizeof(out)));
    EXPECT_STREQ(out, "Earn 250 at Caf\xC3\xA9 \xE4\xB8\xAD.") << text;
    QelSetLocalizedTextServices(nullptr, nullptr);
  }
}
