// "MSG": where the message lands for the main window's client size, the cut after 100 bytes,
// Shift-JIS text, and the band of brush colour behind it.

#include "platform/text/ShiftJis.h"
#include "script/Message.h"
#include "support/ScriptFixture.h"

namespace {

struct PlaceCase {
    int client;
    int expected;
};

// Integer division truncates toward zero: -1 div 2 is 0, -3 div 2 is -1.
TEST(MessagePlace, CentresThePictureAndKeepsTwoPixelsOff)
{
    const PlaceCase cases[] = {{420, 92}, {600, 2}, {601, 2}, {603, 1}, {700, -48}, {800, -98}};
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(MessagePlace(QSize(600, 600), QSize(c.client, 600)).x(), c.expected) << c.client;
        EXPECT_EQ(MessagePlace(QSize(600, 600), QSize(600, c.client)).y(), c.expected) << c.client;
    }
}

struct DecodeCase {
    std::string_view bytes;
    QString text;
};

TEST(ShiftJis, DecodesCodePage932AndReplacesWhatBeginsNoCharacter)
{
    const DecodeCase cases[] = {
        {"", ""},
        {"first figure", "first figure"},
        {"\x93\xFA\x96\x7B", QStringLiteral("日本")},
        {"\xB1\xB2", QStringLiteral("ｱｲ")},      // half-width katakana are single bytes
        {"\x81\x40", QStringLiteral("\u3000")},  // the ideographic blank
        {"\x93", QStringLiteral("\uFFFD")},      // a double-byte character cut in two
        {"\x93\x31", QStringLiteral("\uFFFD"
                                    "1")},  // no trail byte: decoding goes on after it
        {"\xA0z", QStringLiteral("\uFFFD"
                                 "z")},  // a byte the code page leaves undefined
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(DecodeShiftJis(c.bytes), c.text) << std::string(c.bytes);
}

struct MessageCase {
    const char* name;
    QSize client;
    std::string_view value;
    QString shown;
    QPoint at;
};

std::string Digits(int count)
{
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + i % 10);
    return digits;
}

const std::string kLongValue = Digits(120);

const MessageCase kMessageCases[] = {
    {"WholePictureSize", {600, 600}, "hello", "hello", {2, 2}},
    {"WiderClientCutsTheText",
     {800, 500},
     kLongValue,
     QString::fromStdString(Digits(100)),
     {-98, 52}},
    // Taller than the picture: the top of the text is cut off.
    {"ShiftJisText", {590, 610}, "\x93\xFA\x96\x7B\x8C\xEA", QStringLiteral("日本語"), {7, -3}},
};

class Message : public ScriptFixture, public ::testing::WithParamInterface<MessageCase> {};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Message, IsWrittenAtTheClientCornerInTheWindowFont)
{
    MainForm->Client->setFixedSize(GetParam().client);
    ASSERT_EQ(MainForm->Client->size(), GetParam().client);
    ASSERT_TRUE(RunScriptFile("MSG=" + std::string(GetParam().value)));
    const QImage expected = WithMessage(Plain(0xFFFFFFFF), GetParam().at, GetParam().shown, kWhite);
    EXPECT_EQ(DifferingPixels(DrawingBitmap->Image(), expected), 0);
    // The text itself shows: the message is more than its band.
    EXPECT_NE(DrawingBitmap->Image(), Plain(0xFFFFFFFF));
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Script, Message, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

using MessageBand = ScriptFixture;

TEST_F(MessageBand, EmptyMessageWipesAnEarlierOneInTheClearsColour)
{
    // No revolutions: the run between the two passes draws nothing.
    ASSERT_TRUE(RunScriptFile(
        "BG=$00FF00\r\nCLEAR\r\nMSG=aaaaaaaaaaaaaaaaaaaa\r\nLIMIT=0\r\nSTART\r\nMSG=\r\n"));
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_NE(passes[1].before, Plain(0xFF00FF00));
    EXPECT_EQ(DrawingBitmap->Image(), Plain(0xFF00FF00));
}

TEST_F(MessageBand, BlackBackgroundHidesTheBlackText)
{
    ASSERT_TRUE(RunScriptFile("BG=$000000\r\nCLEAR\r\nMSG=hello\r\n"));
    EXPECT_EQ(DrawingBitmap->Image(), Plain(0xFF000000));
}

TEST_F(MessageBand, BackgroundAloneDoesNotClear)
{
    ASSERT_TRUE(RunScriptFile("BG=$000000\r\nMSG=hello\r\n"));
    // The band is the brush of the last clear: white, the picture's first colour.
    EXPECT_EQ(DifferingPixels(
                  DrawingBitmap->Image(),
                  WithMessage(Plain(0xFFFFFFFF), MessagePlace({600, 600}, MainForm->Client->size()),
                              "hello", kWhite)),
              0);
    EXPECT_EQ(DrawState.BackColor, kBlack);
}

}  // namespace
