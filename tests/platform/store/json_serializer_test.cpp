/*
 * Checks that records which pass their fields by name to a visitor can be turned into JSON text by
 * Engine::Json and read back. One VisitFields list per struct serves both directions, so the tests
 * use the same sample records for writing and reading. Lenient reading keeps the default of what
 * it cannot use and reports it on stderr or in a ReadReport; ReadStrict returns false with an
 * error text instead. The later tests hold SerializeInto, which fills a string the caller keeps,
 * to the exact text of Serialize and its length to WidestText.
 */
#include "platform/store/json_serializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

enum class Kind : int { zero = 0, one = 1, two = 2 };

struct Inner {
  std::string Name;
  float Weight = 0;
  template <class V> void VisitFields(V& v) {
    v("Name", Name);
    v("Weight", Weight);
  }
};

// Holds one field of each shape the tests need: lists, a vector, plain values, an enum, a nested
// record and a map.
struct Sample {
  std::vector<std::string> _names;
  glm::vec3 _position{0.0f};
  bool _flag = false;
  // Not zero, so a test can tell a kept default from a value that was reset or read as 0.
  int _count = 7;
  Kind _kind = Kind::zero;
  Inner _inner;
  std::vector<Inner> _list;
  std::map<std::string, int> _byName;
  // The strings given here are the JSON keys and the order of the calls is the order of the
  // written text, so a change to either breaks the expected text below.
  template <class V> void VisitFields(V& v) {
    v("_names", _names);
    v("_position", _position);
    v("_flag", _flag);
    v("_count", _count);
    v("_kind", _kind);
    v("_inner", _inner);
    v("_list", _list);
    v("_byName", _byName);
  }
};

}  // namespace

namespace Engine::Json {
// Lets a reader accept "one" for Kind::one. The names stand in the order of the enumerators'
// values 0, 1, 2, and must stay so. Writing does not use them: Kind::two is written as 2.
template <> struct EnumNames<Kind> {
  static std::span<const std::string_view> Names() {
    // Static because the returned span only points at the array; a plain local would be gone when
    // the caller reads it.
    static constexpr std::array<std::string_view, 3> n{"zero", "one", "two"};
    return n;
  }
};
}  // namespace Engine::Json

namespace {

TEST(JsonSerializer, WritesMembersByFieldNameInFieldOrder) {
  Sample s;
  s._names = {"a", "b"};
  s._position = {1.5f, 0.0f, -2.0f};
  s._flag = true;
  s._count = 3;
  s._kind = Kind::two;
  s._inner = {"in", 0.1f};
  s._list = {{"x", 2.0f}};
  s._byName = {{"k", 4}};
  // Pins the whole format: whole floats keep their ".0", 0.1f stays short, the enum is a number
  // and the vector is an object with x, y and z.
  EXPECT_EQ(Engine::Json::Serialize(s),
            R"({"_names":["a","b"],"_position":{"x":1.5,"y":0.0,"z":-2.0},"_flag":true,"_count":3,"_kind":2,)"
            R"("_inner":{"Name":"in","Weight":0.1},"_list":[{"Name":"x","Weight":2.0}],"_byName":{"k":4}})");
}

TEST(JsonSerializer, FloatsReadBackToTheSameValue) {
  // Values that a careless conversion would change: 1/3 has no finite decimal form, 3.4e38 is
  // close to the largest float, and 16777217 already becomes 16777216 as a float, which is what
  // must come back.
  const float values[] = {0.1f, 1.0f / 3.0f, 1e-7f, 3.4e38f, -1.25f, 16777217.0f, 0.3f + 0.6f, 5.5f};
  for (float f : values) {
    Inner in{"f", f};
    auto back = Engine::Json::Deserialize<Inner>(Engine::Json::Serialize(in));
    ASSERT_TRUE(back);
    // Compared byte for byte, with no tolerance for a last bit lost in the text.
    EXPECT_EQ(std::memcmp(&back->Weight, &f, sizeof f), 0) << f;
  }
  EXPECT_EQ(Engine::Json::Serialize(Inner{"", 0.1f}), R"({"Name":"","Weight":0.1})");  // short, not 0.10000000149
}

TEST(JsonSerializer, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  // _inner is present but incomplete, which shows that the rule also holds inside a nested record:
  // Name is read and Weight stays 0.
  auto s = Engine::Json::Deserialize<Sample>(R"({"_count":9,"somethingNew":[1,2],"_inner":{"Name":"n"}})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->_count, 9);
  EXPECT_EQ(s->_inner.Name, "n");
  EXPECT_EQ(s->_inner.Weight, 0.0f);
  EXPECT_FALSE(s->_flag);
  EXPECT_TRUE(s->_names.empty());
}

TEST(JsonSerializer, AMemberOfTheWrongTypeKeepsItsDefaultWhileTheRestIsRead) {
  testing::internal::CaptureStderr();
  // Each member fails in its own way. 2.5 must not be cut to 2 for an int, and an array cannot
  // stand for the record _inner.
  auto s = Engine::Json::Deserialize<Sample>(
      R"({"_names":["a",5,"c"],"_flag":"yes","_count":2.5,"_kind":"one","_position":{"x":"far","y":2},"_inner":[]})",
      "Sample");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->_names, (std::vector<std::string>{"a", "c"}));  // the odd element is left out
  EXPECT_FALSE(s->_flag);
  EXPECT_EQ(s->_count, 7);
  EXPECT_EQ(s->_kind, Kind::one);  // names are accepted as well as numbers
  // A vector is read by component: x has the wrong type and z is missing, so both stay 0, while y
  // becomes 2.
  EXPECT_EQ(s->_position, glm::vec3(0.0f, 2.0f, 0.0f));
  // Several problems in one text share a single warning line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("_flag"), std::string::npos);
  EXPECT_NE(err.find("_position.x"), std::string::npos);
}

TEST(JsonSerializer, TextThatIsNotAJsonObjectIsReadAsMissing) {
  // Two texts are broken and two are valid JSON of another kind. The last is cut off after a
  // complete _count, and still no partly filled record is returned.
  const char* cases[] = {"garbage{", "[1,2,3]", "42", "{\"_count\": 3"};
  for (const char* text : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Engine::Json::Deserialize<Sample>(text, "Sample")) << text;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << text;
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Engine::Json::Deserialize<Sample>(""));  // nothing stored: quiet
  EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
}

struct Small {
  std::int32_t i = 1;
  float f = 2;
  template <class V> void VisitFields(V& v) {
    v("i", i);
    v("f", f);
  }
};

TEST(JsonSerializer, NumbersOutOfRangeAreWrongTypes) {
  Small s;
  Engine::Json::ReadReport report;
  // 4294967296 is 2^32, which would wrap to 0 in 32 bits, and 1e300 is far above the largest
  // float, about 3.4e38. Both count as problems and leave the defaults 1 and 2.
  Engine::Json::FromJson(Engine::Json::Value::parse(R"({"i":4294967296,"f":1e300})"), s, report, "");
  EXPECT_EQ(s.i, 1);
  EXPECT_EQ(s.f, 2.0f);
  EXPECT_EQ(report.problems.size(), 2u);
}

TEST(JsonSerializer, AHugeValueOfTheWrongTypeGivesAShortWarning) {
  const std::size_t big = 4u << 20;  // 4 MB of stored text
  std::string numbers = "[";
  while (numbers.size() < big) numbers += "1,";
  numbers += "1]";
  // Serves as a map key in one case and as a text value in another, so neither a long path nor a
  // long value may swell the warning.
  const std::string hugeKey(big, 'k');
  struct Case {
    const char* what;
    std::string text;
    const char* named;  ///< the start of the first problem's path
  };
  const Case cases[] = {
      {"numbers where names are expected", R"({"_names":)" + numbers + "}", "_names[0]"},
      {"a huge key with a value of the wrong type", R"({"_byName":{")" + hugeKey + R"(":"x"}})", "_byName.kkk"},
      {"a huge text where a number is expected", R"({"_count":")" + hugeKey + R"("})", "_count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    std::optional<Sample> s = Engine::Json::Deserialize<Sample>(c.text, "Sample");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->_count, 7);
    // In the first case the list is there, but every element is a number and is left out.
    EXPECT_TRUE(s->_names.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // The bound does not depend on the 4 MB of input. The failure message is cut to 300 characters
    // so that a failing run does not print megabytes either.
    EXPECT_LE(err.size(), Engine::Json::kMaxReportChars + 16) << err.substr(0, 300);
    EXPECT_NE(err.find(c.named), std::string::npos) << err.substr(0, 300);
  }
  // The report itself keeps a handful of problems and counts the rest.
  Sample s;
  Engine::Json::ReadReport report;
  Engine::Json::FromJson(Engine::Json::Value::parse(R"({"_names":)" + numbers + "}"), s, report, "");
  EXPECT_EQ(report.problems.size(), Engine::Json::ReadReport::kMaxListed);
  // The loop adds "1," until "[" and n pairs reach 4194304 characters: 1 + 2n does so at n =
  // 2097152, which is big / 2. The closing "1]" adds one more element, so 2097153 are wrong.
  EXPECT_EQ(report.Count(), big / 2 + 1);
  EXPECT_NE(report.Text().find("more"), std::string::npos);
}

TEST(JsonSerializer, StrictReadingNamesEveryProblem) {
  Sample s;
  std::string error;
  EXPECT_FALSE(Engine::Json::ReadStrict(R"({"_count":"three"})", s, &error));
  EXPECT_NE(error.find("_count"), std::string::npos);
  EXPECT_FALSE(Engine::Json::ReadStrict("{oops", s, &error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
  // Strict reading refuses a missing member, so the accepted text starts from a fully written
  // default record rather than from a short literal.
  Engine::Json::Value complete = Engine::Json::ToJson(Sample{});
  complete["_count"] = 3;
  EXPECT_TRUE(Engine::Json::ReadStrict(complete.dump(), s, &error)) << error;
  EXPECT_EQ(s._count, 3);
}

// Designer data must say everything: each case damages a complete record in one place, and
// the error names the member. Nothing is thrown, whatever the text.
TEST(JsonSerializer, StrictReadingRefusesMissingMembersAndNumbersOutOfRangeNamingTheMember) {
  Sample full;
  // Different names and weights make each damaged piece occur once in the text: "Weight":2.0 and
  // "Name":"b" are found only in _list[1], and "Weight":0.0 only in _inner.
  full._list = {Inner{"a", 1}, Inner{"b", 2}};
  const std::string text = Engine::Json::ToJson(full).dump();
  struct Case {
    const char* from;  ///< replaced once in the complete text
    const char* to;
    const char* expected;
  };
  // A renamed member counts as missing although an unknown one is in its place. 1e999 and -1e400
  // exceed even a double and are quoted as written, while 70000000000 is readable as a number but
  // too large for an int, whose limit is 2147483647.
  const Case cases[] = {
      {R"("_count":7,)", "", "_count: missing"},
      {R"("Weight":0.0)", R"("Wait":0.0)", "_inner.Weight: missing"},
      {R"(,"z":0.0)", "", "_position.z: missing"},
      {R"("_count":7)", R"("_count":1e999)", "_count: number 1e999 is out of range"},
      {R"("Weight":2.0)", R"("Weight":-1e400)", "_list[1].Weight: number -1e400 is out of range"},
      {R"("_count":7)", R"("_count":70000000000)", "_count: expected a whole number in range"},
      {R"("Name":"b")", R"("Name":"b",})", "not valid JSON (in _list[1])"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so the damages do not add up.
    std::string damaged = text;
    const auto at = damaged.find(c.from);
    // If the written format changes, the test stops here with the text, before replace is given a
    // position that does not exist.
    ASSERT_NE(at, std::string::npos) << c.from << " in " << text;
    damaged.replace(at, std::strlen(c.from), c.to);
    Sample s;
    std::string error;
    EXPECT_FALSE(Engine::Json::ReadStrict(damaged, s, &error)) << damaged;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "expected '" << c.expected << "' in: " << error;
  }
  // The undamaged text has no syntax problem, so the refusals above come from the damage.
  EXPECT_EQ(Engine::Json::SyntaxProblem(text), "");
}

}  // namespace

namespace {

// Adds the number types Sample lacks: double, unsigned, 64-bit integer and a four-part vector.
struct Numbers {
  double Big = 0;
  double Whole = 0;
  unsigned Count = 0;
  std::int64_t Wide = 0;
  glm::vec4 Color{0.0f};
  template <class V> void VisitFields(V& v) {
    v("Big", Big);
    v("Whole", Whole);
    v("Count", Count);
    v("Wide", Wide);
    v("Color", Color);
  }
};

// The kept-buffer writer must give exactly the text the JSON library gives: records stored by
// either read the same and a save compares equal to the one before it.
TEST(JsonSerializer, WritingIntoAKeptBufferGivesTheLibrarysText) {
  // samples[0] stays as built, which covers empty lists and an empty map.
  std::vector<Sample> samples(5);
  // The length 11 takes in the literal's closing zero byte after its 10 characters, so a zero
  // inside a string is compared too.
  samples[1]._names = {"a", "", "with \"quotes\" and \\ slash", std::string("ctl\x01\x1f\b\f\n\r\t", 11)};
  samples[1]._position = {0.1f, -2.5e-7f, 3.0e30f};
  samples[1]._flag = true;
  // Written as a difference because 2147483648 does not fit an int, so the plain literal would
  // have a wider type.
  samples[1]._count = -2147483647 - 1;
  samples[1]._kind = Kind::two;
  samples[2]._inner = {"Bicycle Assembly Line", 0.3f};
  // JSON has no number for infinity or NaN; the test asks only that both writers put the same text
  // there.
  samples[2]._list = {{"x", 1.0f}, {"y", std::numeric_limits<float>::infinity()}, {"z", std::nanf("")}};
  samples[3]._byName = {{"b", 2}, {"a", 1}, {"", 0}};
  samples[4]._names = {"caf\xc3\xa9 \xe2\x82\xac", "\x7f"};
  // Old content shows that SerializeInto replaces what the buffer holds and does not append to it.
  std::string out = "left over";
  for (const Sample& s : samples) {
    Engine::Json::SerializeInto(out, s);
    EXPECT_EQ(out, Engine::Json::Serialize(s));
  }
  // 4000000000 is above the largest int, so the unsigned field must not pass through a signed one.
  // The second record has NaN, a negative zero and 1e-40f, which is below the smallest normal
  // float.
  for (const Numbers& n : {Numbers{}, Numbers{1e300, 42.0, 4000000000u, -9000000000000000000, {0.5f, 1.0f, 0.0f, 1.0f}},
                           Numbers{std::numeric_limits<double>::quiet_NaN(), -0.0, 0, 1, {1e-40f, -1.0f, 2.0f, 3.0f}}}) {
    Engine::Json::SerializeInto(out, n);
    EXPECT_EQ(out, Engine::Json::Serialize(n));
  }
}

TEST(JsonSerializer, WritingIntoAKeptBufferAllocatesNothingOnceItHasGrown) {
  Sample s;
  s._names = {"first name that is long enough to need the heap", "second"};
  s._list = {{"inner name long enough for the heap too", 1.5f}};
  std::string out;
  Engine::Json::SerializeInto(out, s);
  // Taken after the first write, which is allowed to grow the buffer; only the later writes must
  // leave it alone.
  const std::size_t capacity = out.capacity();
  const char* data = out.data();
  for (int i = 0; i < 3; ++i) Engine::Json::SerializeInto(out, s);
  EXPECT_EQ(out.capacity(), capacity);
  // Equal capacity alone would also fit a new buffer of the same size, so the address is compared
  // as well.
  EXPECT_EQ(out.data(), data);
}

// Wraps a single value in a record, so its number has only the fixed {"v":} around it.
template <class T> struct One {
  T v;
  template <class V> void VisitFields(V& visit) { visit("v", v); }
};

// A record's buffer reserved to its widest text never grows while only its numbers change:
// whatever the values, the text fits, and the first write already made that room.
TEST(JsonSerializer, TheWidestTextHoldsTheRecordWhateverItsNumbers) {
  Sample s;
  s._names = {"with \"quotes\" and \\ slash", std::string("ctl\x01\x1f\n", 6)};
  s._list = {{"x", 1.0f}, {"y", 2.0f}};
  s._byName = {{"a", 1}};
  std::string out;
  Engine::Json::SerializeInto(out, s);
  const std::size_t room = out.capacity();
  // The first write makes room for the widest numbers, not just for the short ones it has at hand.
  EXPECT_GE(room, Engine::Json::WidestText(s));
  const struct {
    int count;
    float weight;
    glm::vec3 position;
    int byName;
  } extremes[] = {
      {std::numeric_limits<int>::min(), -std::numeric_limits<float>::denorm_min(), {-1.17549435e-38f, -3.4028235e38f, 1e-45f}, std::numeric_limits<int>::min()},
      {std::numeric_limits<int>::max(), -0.1f, {-0.3333333f, 2.7182817f, -1.0e-7f}, -1},
      {-1000000000, std::numeric_limits<float>::infinity(), {-123456.79f, 9.8765434e-12f, -1.0f}, 0},
  };
  for (const auto& e : extremes) {
    s._count = e.count;
    // Kind has int as its fixed underlying type, so it may hold a value without a name. The
    // smallest int is the longest to write, with 11 characters.
    s._kind = static_cast<Kind>(-2147483647 - 1);
    s._list[0].Weight = e.weight;
    // The opposite sign of the first weight, so both signs of each extreme are written.
    s._list[1].Weight = -e.weight;
    s._inner.Weight = e.weight / 3.0f;
    s._position = e.position;
    s._byName["a"] = e.byName;
    Engine::Json::SerializeInto(out, s);
    EXPECT_EQ(out, Engine::Json::Serialize(s));
    // The strings and element counts stay the same in this loop; the bound depends on them and
    // must hold for all the numbers.
    EXPECT_LE(out.size(), Engine::Json::WidestText(s)) << out;
    EXPECT_EQ(out.capacity(), room) << out;
  }
  // Each kind of number alone at its longest: nothing else's room can make up for it.
  auto fits = [](auto value) {
    One<decltype(value)> one{value};
    const std::string text = Engine::Json::Serialize(one);
    EXPECT_LE(text.size(), Engine::Json::WidestText(one)) << text;
  };
  // The longest form of a double: sign, 17 digits, point and a three-digit negative exponent make
  // 24 characters.
  fits(-2.2250738585072014e-308);
  fits(-1.7976931348623157e308);
  fits(-1.2345678901234567e-100);
  fits(-1.1754944e-38f);
  fits(-1e-45f);
  // Written without an exponent, so the leading "0." comes on top of the digits.
  fits(-0.33333334f);
  fits(std::numeric_limits<int>::min());
  fits(std::numeric_limits<std::int64_t>::min());
  fits(std::numeric_limits<std::uint64_t>::max());
  fits(std::numeric_limits<unsigned>::max());
  fits(static_cast<Kind>(-2147483647 - 1));
}

}  // namespace
