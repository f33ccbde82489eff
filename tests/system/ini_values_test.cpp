#include "system/ini_values.h"

#include <gtest/gtest.h>

#include <array>

#include "test_files.h"

namespace {

using test::TempDir;

TEST(IniValues, ReadersTakeTheirFormsAndFallBackToTheDefault) {
    TempDir dir;
    const std::wstring path = dir.Wide("skin.ini");
    test::write_bytes(dir / "skin.ini",
                      "[s]\r\n"
                      "on=ON\r\nyes=1\r\nt=true\r\n"
                      "enum=7\r\nneg=-1\r\nok=2\r\n"
                      "hex=0x1F\r\nhex2=ff\r\nhex3=0xg\r\nhex4=zz\r\n"
                      "f=2.5x\r\nd=1e-3\r\n"
                      "red300=300;2;3\r\nrgb=1; 2;3 tail\r\nrgb2=1 ;2;3\r\n"
                      "text=\r\nname=M\xc3\xbcller\r\n");
    EXPECT_TRUE(ini_read_bool(L"s", L"on", false, path));
    EXPECT_TRUE(ini_read_bool(L"s", L"t", false, path));
    EXPECT_FALSE(ini_read_bool(L"s", L"yes", false, path));  // "1" is not a flag here
    EXPECT_EQ(ini_read_enum(L"s", L"enum", 1, 3, path), 0);
    EXPECT_EQ(ini_read_enum(L"s", L"neg", 1, 3, path), 0);
    EXPECT_EQ(ini_read_enum(L"s", L"ok", 1, 3, path), 2);
    EXPECT_EQ(ini_read_enum(L"s", L"missing", 1, 3, path), 1);
    EXPECT_EQ(ini_read_hex(L"s", L"hex", 5, path), 0x1Fu);
    EXPECT_EQ(ini_read_hex(L"s", L"hex2", 5, path), 0xFFu);
    EXPECT_EQ(ini_read_hex(L"s", L"hex3", 5, path), 0u);
    EXPECT_EQ(ini_read_hex(L"s", L"hex4", 5, path), 5u);
    EXPECT_EQ(ini_read_float(L"s", L"f", 0.0f, path), 2.5f);
    EXPECT_EQ(ini_read_double(L"s", L"d", 0.0, path), 1e-3);
    EXPECT_EQ(ini_read_colour(L"s", L"red300", 0x123456, path), 0x123456u);
    EXPECT_EQ(ini_read_colour(L"s", L"rgb", 0, path), 0x030201u);
    EXPECT_EQ(ini_read_colour(L"s", L"rgb2", 7, path), 7u);  // ";" must follow the number
    EXPECT_EQ(ini_read_text(L"s", L"text", L"dflt", path), L"dflt");
    EXPECT_EQ(ini_read_text(L"s", L"name", L"", path), L"M\u00fcller");

    // UTF-8 into a byte field: cut before a character that would not fit whole.
    std::array<char, 3> field{'x', 'x', 'x'};
    ini_read_utf8_text(L"s", L"name", "", field.data(), field.size(), path);
    EXPECT_EQ(std::string(field.data(), 3), std::string("M\0\0", 3));
    ini_read_utf8_text(L"s", L"text", "ab", field.data(), field.size(), path);
    EXPECT_EQ(std::string(field.data(), 3), std::string("ab\0", 3));

    EXPECT_EQ(parse_int_or_default(L" 12%", 6), 12);
    EXPECT_EQ(parse_int_or_default(L"", 6), 6);
    EXPECT_EQ(parse_int_or_default(L"x", 4), 4);
}

TEST(IniValues, WritersProduceThePlatformForms) {
    TempDir dir;
    const std::wstring path = dir.Wide("w.ini");
    EXPECT_TRUE(ini_write_bool(L"s", L"b", true, path));
    EXPECT_TRUE(ini_write_int(L"s", L"i", -3, path));
    EXPECT_TRUE(ini_write_hex(L"s", L"h", 255, path));
    EXPECT_TRUE(ini_write_float(L"s", L"f", 0.1f, path));
    EXPECT_TRUE(ini_write_double(L"s", L"d", 0.1, path));
    EXPECT_TRUE(ini_write_colour(L"s", L"c", 0x030201, path));
    EXPECT_TRUE(ini_write_utf8_text(L"s", L"u", "M\xc3\xbcller", path));
    EXPECT_EQ(test::read_bytes(dir / "w.ini"),
              "[s]\r\nb=on\r\ni=-3\r\nh=ff\r\nf=0.100000\r\n"
              "d=0.10000000000000000555111512312578\r\nc=1;2;3\r\nu=M\xc3\xbcller\r\n");
    EXPECT_EQ(ini_read_double(L"s", L"d", 0.0, path), 0.1);
}

}  // namespace
