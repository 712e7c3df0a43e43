/*
 * Checks that a byte string is well-formed XML and, when its content or attributes use general
 * entities declared in its own DTD, also produces a copy with those references expanded. CheckXml
 * first runs decode, which rejects UTF-32, converts UTF-16 and declared Latin-1 to UTF-8, and
 * otherwise takes the bytes as UTF-8. A Checker then walks the UTF-8 by recursive descent over one
 * Source cursor: the prolog, an optional DOCTYPE with its internal subset, the root element and
 * what follows it. Entity text is read by swapping the cursor for the entity's text and restoring
 * it afterwards. Any error throws Failed with a pointer into the document, and XmlPositionAt turns
 * that pointer into a line. Only when the first run sees such references does a second run write
 * output, copying untouched spans and writing the expanded parts.
 */
#include "store/XmlCheck.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Letters and the underscore and colon (XML 1.0, 4th edition, Appendix B), beyond ASCII.
constexpr char16_t NameStartRanges[][2] = {
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x0131}, {0x0134, 0x013E}, {0x0141, 0x0148},
    {0x014A, 0x017E}, {0x0180, 0x01C3}, {0x01CD, 0x01F0}, {0x01F4, 0x01F5}, {0x01FA, 0x0217},
    {0x0250, 0x02A8}, {0x02BB, 0x02C1}, {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C},
    {0x038E, 0x03A1}, {0x03A3, 0x03CE}, {0x03D0, 0x03D6}, {0x03DA, 0x03DA}, {0x03DC, 0x03DC},
    {0x03DE, 0x03DE}, {0x03E0, 0x03E0}, {0x03E2, 0x03F3}, {0x0401, 0x040C}, {0x040E, 0x044F},
    {0x0451, 0x045C}, {0x045E, 0x0481}, {0x0490, 0x04C4}, {0x04C7, 0x04C8}, {0x04CB, 0x04CC},
    {0x04D0, 0x04EB}, {0x04EE, 0x04F5}, {0x04F8, 0x04F9}, {0x0531, 0x0556}, {0x0559, 0x0559},
    {0x0561, 0x0586}, {0x05D0, 0x05EA}, {0x05F0, 0x05F2}, {0x0621, 0x063A}, {0x0641, 0x064A},
    {0x0671, 0x06B7}, {0x06BA, 0x06BE}, {0x06C0, 0x06CE}, {0x06D0, 0x06D3}, {0x06D5, 0x06D5},
    {0x06E5, 0x06E6}, {0x0905, 0x0939}, {0x093D, 0x093D}, {0x0958, 0x0961}, {0x0985, 0x098C},
    {0x098F, 0x0990}, {0x0993, 0x09A8}, {0x09AA, 0x09B0}, {0x09B2, 0x09B2}, {0x09B6, 0x09B9},
    {0x09DC, 0x09DD}, {0x09DF, 0x09E1}, {0x09F0, 0x09F1}, {0x0A05, 0x0A0A}, {0x0A0F, 0x0A10},
    {0x0A13, 0x0A28}, {0x0A2A, 0x0A30}, {0x0A32, 0x0A33}, {0x0A35, 0x0A36}, {0x0A38, 0x0A39},
    {0x0A59, 0x0A5C}, {0x0A5E, 0x0A5E}, {0x0A72, 0x0A74}, {0x0A85, 0x0A8B}, {0x0A8D, 0x0A8D},
    {0x0A8F, 0x0A91}, {0x0A93, 0x0AA8}, {0x0AAA, 0x0AB0}, {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9},
    {0x0ABD, 0x0ABD}, {0x0AE0, 0x0AE0}, {0x0B05, 0x0B0C}, {0x0B0F, 0x0B10}, {0x0B13, 0x0B28},
    {0x0B2A, 0x0B30}, {0x0B32, 0x0B33}, {0x0B36, 0x0B39}, {0x0B3D, 0x0B3D}, {0x0B5C, 0x0B5D},
    {0x0B5F, 0x0B61}, {0x0B85, 0x0B8A}, {0x0B8E, 0x0B90}, {0x0B92, 0x0B95}, {0x0B99, 0x0B9A},
    {0x0B9C, 0x0B9C}, {0x0B9E, 0x0B9F}, {0x0BA3, 0x0BA4}, {0x0BA8, 0x0BAA}, {0x0BAE, 0x0BB5},
    {0x0BB7, 0x0BB9}, {0x0C05, 0x0C0C}, {0x0C0E, 0x0C10}, {0x0C12, 0x0C28}, {0x0C2A, 0x0C33},
    {0x0C35, 0x0C39}, {0x0C60, 0x0C61}, {0x0C85, 0x0C8C}, {0x0C8E, 0x0C90}, {0x0C92, 0x0CA8},
    {0x0CAA, 0x0CB3}, {0x0CB5, 0x0CB9}, {0x0CDE, 0x0CDE}, {0x0CE0, 0x0CE1}, {0x0D05, 0x0D0C},
    {0x0D0E, 0x0D10}, {0x0D12, 0x0D28}, {0x0D2A, 0x0D39}, {0x0D60, 0x0D61}, {0x0E01, 0x0E2E},
    {0x0E30, 0x0E30}, {0x0E32, 0x0E33}, {0x0E40, 0x0E45}, {0x0E81, 0x0E82}, {0x0E84, 0x0E84},
    {0x0E87, 0x0E88}, {0x0E8A, 0x0E8A}, {0x0E8D, 0x0E8D}, {0x0E94, 0x0E97}, {0x0E99, 0x0E9F},
    {0x0EA1, 0x0EA3}, {0x0EA5, 0x0EA5}, {0x0EA7, 0x0EA7}, {0x0EAA, 0x0EAB}, {0x0EAD, 0x0EAE},
    {0x0EB0, 0x0EB0}, {0x0EB2, 0x0EB3}, {0x0EBD, 0x0EBD}, {0x0EC0, 0x0EC4}, {0x0F40, 0x0F47},
    {0x0F49, 0x0F69}, {0x10A0, 0x10C5}, {0x10D0, 0x10F6}, {0x1100, 0x1100}, {0x1102, 0x1103},
    {0x1105, 0x1107}, {0x1109, 0x1109}, {0x110B, 0x110C}, {0x110E, 0x1112}, {0x113C, 0x113C},
    {0x113E, 0x113E}, {0x1140, 0x1140}, {0x114C, 0x114C}, {0x114E, 0x114E}, {0x1150, 0x1150},
    {0x1154, 0x1155}, {0x1159, 0x1159}, {0x115F, 0x1161}, {0x1163, 0x1163}, {0x1165, 0x1165},
    {0x1167, 0x1167}, {0x1169, 0x1169}, {0x116D, 0x116E}, {0x1172, 0x1173}, {0x1175, 0x1175},
    {0x119E, 0x119E}, {0x11A8, 0x11A8}, {0x11AB, 0x11AB}, {0x11AE, 0x11AF}, {0x11B7, 0x11B8},
    {0x11BA, 0x11BA}, {0x11BC, 0x11C2}, {0x11EB, 0x11EB}, {0x11F0, 0x11F0}, {0x11F9, 0x11F9},
    {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9}, {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45},
    {0x1F48, 0x1F4D}, {0x1F50, 0x1F57}, {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D},
    {0x1F5F, 0x1F7D}, {0x1F80, 0x1FB4}, {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4},
    {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3}, {0x1FD6, 0x1FDB}, {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4},
    {0x1FF6, 0x1FFC}, {0x2126, 0x2126}, {0x212A, 0x212B}, {0x212E, 0x212E}, {0x2180, 0x2182},
    {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x3105, 0x312C},
    {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3},
};

// Letters, digits, combining characters, extenders and . - _ : (Appendix B), beyond ASCII.
constexpr char16_t NameCharRanges[][2] = {
    {0x00B7, 0x00B7}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x0131}, {0x0134, 0x013E},
    {0x0141, 0x0148}, {0x014A, 0x017E}, {0x0180, 0x01C3}, {0x01CD, 0x01F0}, {0x01F4, 0x01F5},
    {0x01FA, 0x0217}, {0x0250, 0x02A8}, {0x02BB, 0x02C1}, {0x02D0, 0x02D1}, {0x0300, 0x0345},
    {0x0360, 0x0361}, {0x0386, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03CE},
    {0x03D0, 0x03D6}, {0x03DA, 0x03DA}, {0x03DC, 0x03DC}, {0x03DE, 0x03DE}, {0x03E0, 0x03E0},
    {0x03E2, 0x03F3}, {0x0401, 0x040C}, {0x040E, 0x044F}, {0x0451, 0x045C}, {0x045E, 0x0481},
    {0x0483, 0x0486}, {0x0490, 0x04C4}, {0x04C7, 0x04C8}, {0x04CB, 0x04CC}, {0x04D0, 0x04EB},
    {0x04EE, 0x04F5}, {0x04F8, 0x04F9}, {0x0531, 0x0556}, {0x0559, 0x0559}, {0x0561, 0x0586},
    {0x0591, 0x05A1}, {0x05A3, 0x05B9}, {0x05BB, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C4}, {0x05D0, 0x05EA}, {0x05F0, 0x05F2}, {0x0621, 0x063A}, {0x0640, 0x0652},
    {0x0660, 0x0669}, {0x0670, 0x06B7}, {0x06BA, 0x06BE}, {0x06C0, 0x06CE}, {0x06D0, 0x06D3},
    {0x06D5, 0x06E8}, {0x06EA, 0x06ED}, {0x06F0, 0x06F9}, {0x0901, 0x0903}, {0x0905, 0x0939},
    {0x093C, 0x094D}, {0x0951, 0x0954}, {0x0958, 0x0963}, {0x0966, 0x096F}, {0x0981, 0x0983},
    {0x0985, 0x098C}, {0x098F, 0x0990}, {0x0993, 0x09A8}, {0x09AA, 0x09B0}, {0x09B2, 0x09B2},
    {0x09B6, 0x09B9}, {0x09BC, 0x09BC}, {0x09BE, 0x09C4}, {0x09C7, 0x09C8}, {0x09CB, 0x09CD},
    {0x09D7, 0x09D7}, {0x09DC, 0x09DD}, {0x09DF, 0x09E3}, {0x09E6, 0x09F1}, {0x0A02, 0x0A02},
    {0x0A05, 0x0A0A}, {0x0A0F, 0x0A10}, {0x0A13, 0x0A28}, {0x0A2A, 0x0A30}, {0x0A32, 0x0A33},
    {0x0A35, 0x0A36}, {0x0A38, 0x0A39}, {0x0A3C, 0x0A3C}, {0x0A3E, 0x0A42}, {0x0A47, 0x0A48},
    {0x0A4B, 0x0A4D}, {0x0A59, 0x0A5C}, {0x0A5E, 0x0A5E}, {0x0A66, 0x0A74}, {0x0A81, 0x0A83},
    {0x0A85, 0x0A8B}, {0x0A8D, 0x0A8D}, {0x0A8F, 0x0A91}, {0x0A93, 0x0AA8}, {0x0AAA, 0x0AB0},
    {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9}, {0x0ABC, 0x0AC5}, {0x0AC7, 0x0AC9}, {0x0ACB, 0x0ACD},
    {0x0AE0, 0x0AE0}, {0x0AE6, 0x0AEF}, {0x0B01, 0x0B03}, {0x0B05, 0x0B0C}, {0x0B0F, 0x0B10},
    {0x0B13, 0x0B28}, {0x0B2A, 0x0B30}, {0x0B32, 0x0B33}, {0x0B36, 0x0B39}, {0x0B3C, 0x0B43},
    {0x0B47, 0x0B48}, {0x0B4B, 0x0B4D}, {0x0B56, 0x0B57}, {0x0B5C, 0x0B5D}, {0x0B5F, 0x0B61},
    {0x0B66, 0x0B6F}, {0x0B82, 0x0B83}, {0x0B85, 0x0B8A}, {0x0B8E, 0x0B90}, {0x0B92, 0x0B95},
    {0x0B99, 0x0B9A}, {0x0B9C, 0x0B9C}, {0x0B9E, 0x0B9F}, {0x0BA3, 0x0BA4}, {0x0BA8, 0x0BAA},
    {0x0BAE, 0x0BB5}, {0x0BB7, 0x0BB9}, {0x0BBE, 0x0BC2}, {0x0BC6, 0x0BC8}, {0x0BCA, 0x0BCD},
    {0x0BD7, 0x0BD7}, {0x0BE7, 0x0BEF}, {0x0C01, 0x0C03}, {0x0C05, 0x0C0C}, {0x0C0E, 0x0C10},
    {0x0C12, 0x0C28}, {0x0C2A, 0x0C33}, {0x0C35, 0x0C39}, {0x0C3E, 0x0C44}, {0x0C46, 0x0C48},
    {0x0C4A, 0x0C4D}, {0x0C55, 0x0C56}, {0x0C60, 0x0C61}, {0x0C66, 0x0C6F}, {0x0C82, 0x0C83},
    {0x0C85, 0x0C8C}, {0x0C8E, 0x0C90}, {0x0C92, 0x0CA8}, {0x0CAA, 0x0CB3}, {0x0CB5, 0x0CB9},
    {0x0CBE, 0x0CC4}, {0x0CC6, 0x0CC8}, {0x0CCA, 0x0CCD}, {0x0CD5, 0x0CD6}, {0x0CDE, 0x0CDE},
    {0x0CE0, 0x0CE1}, {0x0CE6, 0x0CEF}, {0x0D02, 0x0D03}, {0x0D05, 0x0D0C}, {0x0D0E, 0x0D10},
    {0x0D12, 0x0D28}, {0x0D2A, 0x0D39}, {0x0D3E, 0x0D43}, {0x0D46, 0x0D48}, {0x0D4A, 0x0D4D},
    {0x0D57, 0x0D57}, {0x0D60, 0x0D61}, {0x0D66, 0x0D6F}, {0x0E01, 0x0E2E}, {0x0E30, 0x0E3A},
    {0x0E40, 0x0E4E}, {0x0E50, 0x0E59}, {0x0E81, 0x0E82}, {0x0E84, 0x0E84}, {0x0E87, 0x0E88},
    {0x0E8A, 0x0E8A}, {0x0E8D, 0x0E8D}, {0x0E94, 0x0E97}, {0x0E99, 0x0E9F}, {0x0EA1, 0x0EA3},
    {0x0EA5, 0x0EA5}, {0x0EA7, 0x0EA7}, {0x0EAA, 0x0EAB}, {0x0EAD, 0x0EAE}, {0x0EB0, 0x0EB9},
    {0x0EBB, 0x0EBD}, {0x0EC0, 0x0EC4}, {0x0EC6, 0x0EC6}, {0x0EC8, 0x0ECD}, {0x0ED0, 0x0ED9},
    {0x0F18, 0x0F19}, {0x0F20, 0x0F29}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37}, {0x0F39, 0x0F39},
    {0x0F3E, 0x0F47}, {0x0F49, 0x0F69}, {0x0F71, 0x0F84}, {0x0F86, 0x0F8B}, {0x0F90, 0x0F95},
    {0x0F97, 0x0F97}, {0x0F99, 0x0FAD}, {0x0FB1, 0x0FB7}, {0x0FB9, 0x0FB9}, {0x10A0, 0x10C5},
    {0x10D0, 0x10F6}, {0x1100, 0x1100}, {0x1102, 0x1103}, {0x1105, 0x1107}, {0x1109, 0x1109},
    {0x110B, 0x110C}, {0x110E, 0x1112}, {0x113C, 0x113C}, {0x113E, 0x113E}, {0x1140, 0x1140},
    {0x114C, 0x114C}, {0x114E, 0x114E}, {0x1150, 0x1150}, {0x1154, 0x1155}, {0x1159, 0x1159},
    {0x115F, 0x1161}, {0x1163, 0x1163}, {0x1165, 0x1165}, {0x1167, 0x1167}, {0x1169, 0x1169},
    {0x116D, 0x116E}, {0x1172, 0x1173}, {0x1175, 0x1175}, {0x119E, 0x119E}, {0x11A8, 0x11A8},
    {0x11AB, 0x11AB}, {0x11AE, 0x11AF}, {0x11B7, 0x11B8}, {0x11BA, 0x11BA}, {0x11BC, 0x11C2},
    {0x11EB, 0x11EB}, {0x11F0, 0x11F0}, {0x11F9, 0x11F9}, {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9},
    {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45}, {0x1F48, 0x1F4D}, {0x1F50, 0x1F57},
    {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D}, {0x1F5F, 0x1F7D}, {0x1F80, 0x1FB4},
    {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4}, {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3},
    {0x1FD6, 0x1FDB}, {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4}, {0x1FF6, 0x1FFC}, {0x20D0, 0x20DC},
    {0x20E1, 0x20E1}, {0x2126, 0x2126}, {0x212A, 0x212B}, {0x212E, 0x212E}, {0x2180, 0x2182},
    {0x3005, 0x3005}, {0x3007, 0x3007}, {0x3021, 0x302F}, {0x3031, 0x3035}, {0x3041, 0x3094},
    {0x3099, 0x309A}, {0x309D, 0x309E}, {0x30A1, 0x30FA}, {0x30FC, 0x30FE}, {0x3105, 0x312C},
    {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3},
};

// What an ASCII byte is to the checker.
enum : unsigned char {
    // Bit flags, so one table entry can hold several: a lower-case letter carries NameStart |
    // NameChar | PlainText, a digit NameChar | PlainText.
    NameStart = 1, // may begin a name
    NameChar = 2,  // may continue a name
    PlainText = 4, // character data that needs no closer look
};

// Built at compile time; each byte below 0x80 maps to its flags, and a byte whose entry is 0 makes
// the fast loops in name and characterData stop and look more closely.
constexpr auto asciiClasses = [] {
    std::array<unsigned char, 128> table{};
    // Control characters below the space keep 0, so characterData hands them to takeChar, where
    // isXmlChar rejects them.
    for (int c = 0x20; c < 0x80; ++c)
        table[size_t(c)] = PlainText;
    // CR is left out, unlike tab and LF, so that characterData sees each CR and can treat one that
    // comes from entity text.
    table[size_t('\t')] = table[size_t('\n')] = PlainText;
    // These three end the fast path in characterData: '<' and '&' end the text, and ']' must be
    // checked for "]]>".
    table[size_t('<')] = table[size_t('&')] = table[size_t(']')] = 0;
    table[0x7F] = PlainText;
    // Letters, '_' and ':' may start or continue a name; digits, '-' and '.' may only continue
    // one, so "a-1" is a name and "-a" is not.
    for (int c = 'a'; c <= 'z'; ++c)
        table[size_t(c)] |= NameStart | NameChar;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[size_t(c)] |= NameStart | NameChar;
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] |= NameChar;
    for (char c : {'_', ':'})
        table[size_t(c)] |= NameStart | NameChar;
    for (char c : {'-', '.'})
        table[size_t(c)] |= NameChar;
    return table;
}();

// Binary search over sorted, non-overlapping inclusive ranges: upper_bound finds the first range
// starting after cp, so only the range before it can hold cp. With {0xC0,0xD6},{0xD8,0xF6}, cp
// 0xC5 lands after the first range and 0xC5 <= 0xD6 gives true; cp 0xD7 also lands there but 0xD7
// > 0xD6 gives false.
template <size_t N> bool inRanges(const char16_t (&ranges)[N][2], char32_t cp)
{
    // The tables hold 16-bit values, so no code point beyond U+FFFF is ever taken as a name
    // character.
    if (cp > 0xFFFF)
        return false;
    const auto *after =
        std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                         [](char32_t c, const char16_t(&r)[2]) { return c < r[0]; });
    return after != std::begin(ranges) && cp <= (after - 1)[0][1];
}

bool isNameStart(char32_t cp)
{
    // ASCII is answered from the table; anything else is answered by the range tables.
    return cp < 0x80 ? (asciiClasses[cp] & NameStart) != 0 : inRanges(NameStartRanges, cp);
}

bool isNameChar(char32_t cp)
{
    // Same split as isNameStart, with the wider continuation ranges.
    return cp < 0x80 ? (asciiClasses[cp] & NameChar) != 0 : inRanges(NameCharRanges, cp);
}

bool isSpace(char c)
{
    // The four characters XML counts as white space; form feed and vertical tab are not among
    // them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isXmlChar(char32_t cp)
{
    // The characters XML allows: C0 controls other than tab, LF and CR, the surrogates, and U+FFFE
    // and U+FFFF are excluded.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The length of the UTF-8 character at p (before end) and its code point; 0 when the bytes
// are not UTF-8 (a bad lead or continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF, or cut off by the end).
int decodeUtf8(const char *p, const char *end, char32_t *cp)
{
    // Reads byte i after p as an unsigned value, so bytes of 0x80 and above do not come out
    // negative.
    const auto byte = [p](int i) { return char32_t(static_cast<unsigned char>(p[i])); };
    // True when count bytes follow the lead before end and each has the form 10xxxxxx.
    const auto continuation = [&](int count) {
        // The lead plus count continuation bytes must all lie before end; a character cut off by
        // the end gives 0.
        if (end - p < count + 1)
            return false;
        for (int i = 1; i <= count; ++i)
            if ((byte(i) & 0xC0) != 0x80)
                return false;
        return true;
    };
    const char32_t lead = byte(0);
    if (lead < 0x80) {
        *cp = lead;
        return 1;
    }
    // Leads from 0x80 to 0xC1 are continuation bytes or would only encode two-byte forms of values
    // below 0x80.
    if (lead < 0xC2)
        return 0;
    // Two bytes carry 11 bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (lead < 0xE0) {
        if (!continuation(1))
            return 0;
        *cp = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
        return 2;
    }
    if (lead < 0xF0) {
        if (!continuation(2))
            return 0;
        *cp = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        // Three-byte forms of values below 0x800 are overlong, and D800 to DFFF are surrogates,
        // which UTF-8 must not carry.
        return *cp < 0x800 || (*cp >= 0xD800 && *cp <= 0xDFFF) ? 0 : 3;
    }
    // Leads F5 and above could only encode values past U+10FFFF.
    if (lead < 0xF5) {
        if (!continuation(3))
            return 0;
        *cp =
            (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        // Four-byte forms below U+10000 are overlong; a lead of F4 with a second byte from 0x90 up
        // gives 0x110000 or more.
        return *cp < 0x10000 || *cp > 0x10FFFF ? 0 : 4;
    }
    // Any lead left here is F5 to FF.
    return 0;
}

// Encodes cp as UTF-8 at the end of out; callers pass only values from characterReference, which
// isXmlChar has passed, or whole code points from fromUtf16. U+00E9 becomes C3 A9.
void appendUtf8(std::string *out, char32_t cp)
{
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | cp >> 6));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(char(0xE0 | cp >> 12));
        out->push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xF0 | cp >> 18));
        out->push_back(char(0x80 | (cp >> 12 & 0x3F)));
        out->push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Turns a view into the UTF-8 bytes into a QString for error messages.
QString text(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString hex(char32_t cp)
{
    // At least four upper-case hex digits: 0x9 gives "0009", 0x1F600 gives "1F600".
    return QStringLiteral("%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
}

// Compares byte for byte, folding only ASCII a-z to upper case, so "utf-8" equals "UTF-8" and
// bytes outside ASCII must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    // True when name equals any entry of names, ignoring ASCII case.
    return std::any_of(names.begin(), names.end(),
                       [name](std::string_view n) { return equalsIgnoringCase(name, n); });
}

// How the bytes came, as far as the XML declaration's encoding name must agree with it.
enum class Encoding { Utf8, Utf8WithBom, Utf16, Latin1, Ascii };

// The names of each non-UTF-8 encoding; decode uses them to choose how to read the bytes, and
// checkEncodingName uses them to check the declaration against that choice.
const std::initializer_list<std::string_view> Utf16Names = {"UTF-16", "UTF-16LE", "UTF-16BE",
                                                            "ISO-10646-UCS-2"};
const std::initializer_list<std::string_view> Latin1Names = {"ISO-8859-1", "ISO_8859-1", "LATIN1",
                                                             "L1"};
const std::initializer_list<std::string_view> AsciiNames = {"US-ASCII", "ASCII"};

// Thrown by Checker on the first error; at points into the checked UTF-8, never into an entity's
// text, because fail then shows the document's reference instead.
struct Failed {
    QString reason;
    const char *at;
};

// A recursive-descent reader of one document: each method starts at m_source.p, moves it past what
// it accepts and throws Failed on the first error, so no method returns a failure. Its entity
// maps, flags and counters are set only at construction, so run is called once per object.
class Checker {
public:
    // The entity budget is at least twice the document's size: with a limit of 1000 and a
    // 4000-byte document, entities may expand to 8000 bytes in all.
    Checker(const QByteArray &utf8, Encoding encoding, const XmlLimits &limits, QByteArray *out)
        : m_encoding(encoding), m_limits(limits), m_out(out),
          m_maxEntityBytes(std::max(limits.maxEntityBytes, 2 * utf8.size()))
    {
        const char *begin = utf8.constData();
        // Reading and copying both start at the first byte, so the output also begins with a UTF-8
        // byte-order mark when there is one.
        m_source = {begin, begin, begin + utf8.size(), begin, false};
    }

    // Reads the document in the order XML requires: declaration, comments and processing
    // instructions, at most one DOCTYPE, exactly one root element, then only comments, processing
    // instructions and white space.
    void run()
    {
        // Steps over the three-byte mark so that the declaration test sees "<?xml"; copied stays
        // at the start, so the mark is still written.
        if (m_encoding == Encoding::Utf8WithBom)
            m_source.p += 3;
        // The white space after "<?xml" is required, so "<?xml-stylesheet ...?>" is read later by
        // misc as a processing instruction.
        if (startsWith("<?xml") && m_source.end - m_source.p > 5 && isSpace(m_source.p[5]))
            xmlDeclaration();
        misc();
        // A DOCTYPE is looked for only here, before the root; one found later fails as markup in
        // the wrong place.
        if (startsWith("<!DOCTYPE")) {
            doctype();
            misc();
        }
        if (atEnd())
            fail(QStringLiteral("No root element"));
        // The root must be a start tag: "<!", "<?" and "</" here are not.
        if (*m_source.p != '<' || m_source.end - m_source.p < 2 || m_source.p[1] == '!' ||
            m_source.p[1] == '?' || m_source.p[1] == '/')
            fail(QStringLiteral("Root element expected"));
        // startTag returns false for an empty element such as "<a/>", which has no content to
        // read.
        if (startTag())
            content(0);
        misc();
        if (!atEnd())
            fail(QStringLiteral("Content after the root element"));
        // Writes the rest of the document after the last point already written; without output
        // this does nothing.
        flushTo(m_source.end);
    }

    // The document refers to general entities of its own DTD: a second run with an output
    // writes it with them expanded.
    bool refersToDeclaredEntities() const { return m_refersToDeclared; }

private:
    // A cursor over the document or over an entity's text. Entity text lives in the maps'
    // std::string values, and map nodes do not move on insertion, so pointers and name views into
    // it stay valid for the whole run.
    struct Source {
        const char *begin;
        const char *p;
        const char *end;
        const char *copied; // output: the source is written up to here
        // Makes content, characterData and attributeText treat the end of the text, and CR,
        // differently from the document.
        bool entity;        // the replacement text of an entity
    };
    // Text holds the replacement text after entityValue: character references already replaced,
    // entity references kept as written.
    struct Entity {
        std::string text;
        bool external = false;
        bool unparsed = false;
        bool open = false; // being expanded: a reference now would be recursive
    };

    // --- Failures and positions ---

    [[noreturn]] void fail(const QString &reason) { fail(reason, m_source.p); }

    // Inside an entity's text the document's reference to it is the place shown.
    [[noreturn]] void fail(const QString &reason, const char *at)
    {
        // While an entity's text is being read, m_anchor is its outermost reference in the
        // document, so the position reported is always in the document.
        throw Failed{reason, m_anchor ? m_anchor : at};
    }

    // Past the end also counts, though every step stops at end.
    bool atEnd() const { return m_source.p >= m_source.end; }

    bool at(char c) const { return m_source.p < m_source.end && *m_source.p == c; }

    bool startsWith(std::string_view literal) const
    {
        // The length check comes first, so no byte past end is read.
        return size_t(m_source.end - m_source.p) >= literal.size() &&
               std::equal(literal.begin(), literal.end(), m_source.p);
    }

    // Moves past the literal only when it is there; used for keywords that may or may not follow.
    bool take(std::string_view literal)
    {
        if (!startsWith(literal))
            return false;
        m_source.p += literal.size();
        return true;
    }

    void expect(char c, const QString &reason)
    {
        // At the end of the text this fails too, since at returns false there.
        if (!at(c))
            fail(reason);
        ++m_source.p;
    }

    // Returns whether anything was skipped, because some places require white space and others
    // only allow it.
    bool skipSpace()
    {
        const char *start = m_source.p;
        while (m_source.p < m_source.end && isSpace(*m_source.p))
            ++m_source.p;
        return m_source.p != start;
    }

    void requireSpace(const QString &reason)
    {
        if (!skipSpace())
            fail(reason);
    }

    // Steps over one character, which must be UTF-8 and a character XML allows.
    char32_t takeChar()
    {
        // Validates one character of text: a byte sequence that is not UTF-8, or a character XML
        // forbids, fails at its first byte.
        char32_t cp = 0;
        const int length = decodeUtf8(m_source.p, m_source.end, &cp);
        if (length == 0)
            fail(QStringLiteral("Bytes that are not valid UTF-8"));
        if (!isXmlChar(cp))
            fail(QStringLiteral("Character U+%1 is not allowed in XML").arg(hex(cp)));
        m_source.p += length;
        return cp;
    }

    // --- Output ---

    void flushTo(const char *to)
    {
        // Copies the bytes of the current source between copied and to, then moves copied; inside
        // an expansion the source is the entity's text, so that text is what gets written.
        if (m_out) {
            m_out->append(m_source.copied, to - m_source.copied);
            m_source.copied = to;
        }
    }

    void output(std::string_view bytes)
    {
        // Writes text that does not come from the source; callers move copied past what it
        // replaces.
        if (m_out)
            m_out->append(bytes.data(), qsizetype(bytes.size()));
    }

    // --- Names and literals ---

    std::string_view name(const QString &reasonWhenMissing, bool nameToken = false)
    {
        // A local pointer walks the name, and m_source.p moves only once the name is accepted, so
        // a failure is reported at the name's first byte.
        const char *start = m_source.p;
        const char *p = start;
        const char *end = m_source.end;
        for (;;) {
            // Most names are ASCII.
            const unsigned char wanted = p == start && !nameToken ? NameStart : NameChar;
            // A byte below 0x80 (non-negative as signed char) is judged by the table without
            // decoding.
            if (p < end && static_cast<signed char>(*p) >= 0) {
                if (!(asciiClasses[size_t(*p)] & wanted))
                    break;
                ++p;
                continue;
            }
            char32_t cp = 0;
            // Bytes that are not UTF-8 end the name; the code that reads next then reports them.
            const int length = p < end ? decodeUtf8(p, end, &cp) : 0;
            // The first character must be a NameStart unless nameToken is set, as for the
            // enumerated values of an attribute list, where "1a" is allowed.
            if (length == 0 || !(wanted == NameStart ? isNameStart(cp) : isNameChar(cp)))
                break;
            p += length;
        }
        if (p == start)
            fail(reasonWhenMissing);
        m_source.p = p;
        // The view points into the current source, so a name read from an entity's text points
        // into that entity's stored text.
        return {start, size_t(p - start)};
    }

    char quote(const QString &reasonWhenMissing)
    {
        if (!at('"') && !at('\''))
            fail(reasonWhenMissing);
        // Returns the opening quote, which the caller must match: a value opened with '"' may
        // contain '\''.
        return *m_source.p++;
    }

    void equalsSign()
    {
        // White space is allowed on both sides of '=', as in version = "1.0".
        skipSpace();
        expect('=', QStringLiteral("'=' expected"));
        skipSpace();
    }

    // "&#...;" from the '#': the character, which must be one XML allows.
    char32_t characterReference()
    {
        // The caller has moved past '&' and stopped on '#'; start is kept so errors show the '&'.
        const char *start = m_source.p - 1;
        ++m_source.p;
        // Only a lower-case 'x' marks hex digits; "&#X41;" fails as malformed.
        const bool hexadecimal = take("x");
        char32_t value = 0;
        int digits = 0;
        for (; !atEnd(); ++m_source.p, ++digits) {
            const char c = *m_source.p;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hexadecimal && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hexadecimal && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            // The value is capped at 0x110000, so a long run of digits cannot wrap around to an
            // allowed value; isXmlChar rejects the cap. "&#233;" gives 0xE9.
            value = std::min<char32_t>(value * (hexadecimal ? 16 : 10) + char32_t(digit), 0x110000);
        }
        // "&#;" and "&#65" without a closing ';' both fail here, shown at the '&'.
        if (digits == 0 || !at(';'))
            fail(QStringLiteral("Malformed character reference"), start);
        ++m_source.p;
        if (!isXmlChar(value))
            fail(QStringLiteral("Character reference to U+%1, which XML does not allow")
                     .arg(hex(value)),
                 start);
        return value;
    }

    // "&name;" from the name: the name.
    std::string_view entityReferenceName(const char *ampersand)
    {
        // The caller stands after '&'; a '&' that no name follows fails with the hint to write
        // "&amp;".
        const std::string_view entity =
            name(QStringLiteral("'&' not followed by a reference (write &amp;)"));
        if (!at(';'))
            fail(QStringLiteral("';' expected after the entity reference '&%1'").arg(text(entity)),
                 ampersand);
        ++m_source.p;
        return entity;
    }

    // The five entities every document has; "amp" gives '&' in *c.
    static bool isPredefined(std::string_view entity, char *c)
    {
        static const std::pair<std::string_view, char> predefined[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        // A small fixed list, so a linear scan is enough.
        for (const auto &[n, value] : predefined)
            if (entity == n) {
                *c = value;
                return true;
            }
        return false;
    }

    // Finds a declared general entity that can be read as text; returns null only when it is
    // undeclared and mustBeDeclared is false.
    Entity *generalEntity(std::string_view entity, const char *ampersand, bool mustBeDeclared)
    {
        const auto found = m_general.find(entity);
        if (found == m_general.end()) {
            if (mustBeDeclared)
                fail(QStringLiteral("Undeclared entity '%1'").arg(text(entity)), ampersand);
            return nullptr;
        }
        // An entity declared with NDATA may be named only in attributes of entity type, never read
        // as text.
        if (found->second.unparsed)
            fail(QStringLiteral("Unparsed entity '%1' referred to as text").arg(text(entity)),
                 ampersand);
        // External entities are never fetched, so referring to one fails.
        if (found->second.external)
            fail(QStringLiteral("External entity '%1' (external entities are not read)")
                     .arg(text(entity)),
                 ampersand);
        return &found->second;
    }

    // Reads the entity's text in place of the reference.
    template <typename Body>
    void expand(Entity &entity, std::string_view entityName, const char *reference, Body body)
    {
        // open is set during an entity's own expansion, so both direct and indirect recursion (a
        // refers to b, b refers to a) stop here.
        if (entity.open)
            fail(QStringLiteral("Entity '%1' refers to itself").arg(text(entityName)), reference);
        // m_depth counts only the expansions now open, so ten references one after another never
        // reach the limit, while ten nested inside each other can.
        if (m_depth >= m_limits.maxEntityDepth)
            fail(QStringLiteral("Entity references nest deeper than %1 levels")
                     .arg(m_limits.maxEntityDepth),
                 reference);
        // The total adds every expansion in the run, so an entity used 10 times by one used 10
        // times adds its text 100 times, and deep nests of repeated references soon pass
        // m_maxEntityBytes.
        m_entityBytes += qsizetype(entity.text.size());
        if (m_entityBytes > m_maxEntityBytes)
            fail(QStringLiteral("Entities expand to more than %1 bytes").arg(m_maxEntityBytes),
                 reference);
        // The whole cursor is saved, copied included; callers set copied again after the
        // expansion.
        const Source saved = m_source;
        const char *savedAnchor = m_anchor;
        // Only the outermost reference becomes the anchor, so an error several entities deep still
        // shows the reference in the document.
        if (!m_anchor)
            m_anchor = reference;
        const char *begin = entity.text.data();
        // The entity flag tells the readers that the end of this text is not the end of the
        // document.
        m_source = {begin, begin, begin + entity.text.size(), begin, true};
        entity.open = true;
        ++m_depth;
        // A Failed thrown from body leaves open, m_depth and m_source as they are; run ends there
        // and CheckXml does not use the Checker again.
        body();
        --m_depth;
        entity.open = false;
        m_source = saved;
        m_anchor = savedAnchor;
    }

    // --- Prolog ---

    void xmlDeclaration()
    {
        // run has already seen "<?xml" and the white space after it.
        m_source.p += 5;
        skipSpace();
        if (!take("version"))
            fail(QStringLiteral("'version' expected in the XML declaration"));
        equalsSign();
        const char versionQuote = quote(QStringLiteral("Quoted version expected"));
        // The version is "1." followed by one or more digits, such as "1.0" or "1.10"; "2.0" and
        // "1." fail.
        if (!take("1.") || atEnd() || *m_source.p < '0' || *m_source.p > '9')
            fail(QStringLiteral("Version 1.x expected in the XML declaration"));
        while (!atEnd() && *m_source.p >= '0' && *m_source.p <= '9')
            ++m_source.p;
        // The same quote that opened the version must close it.
        expect(versionQuote, QStringLiteral("Malformed version in the XML declaration"));

        // Encoding and standalone each need white space before them and must come in this order.
        bool space = skipSpace();
        if (space && take("encoding")) {
            equalsSign();
            const char encodingQuote = quote(QStringLiteral("Quoted encoding name expected"));
            const char *start = m_source.p;
            // An encoding name starts with a letter and goes on with letters, digits, '.', '_' or
            // '-': "UTF-8" passes, and "8bit" gives an empty name that fails.
            while (!atEnd() && ((*m_source.p >= 'a' && *m_source.p <= 'z') ||
                                (*m_source.p >= 'A' && *m_source.p <= 'Z') ||
                                (m_source.p > start &&
                                 ((*m_source.p >= '0' && *m_source.p <= '9') ||
                                  *m_source.p == '.' || *m_source.p == '_' || *m_source.p == '-'))))
                ++m_source.p;
            const std::string_view encoding(start, size_t(m_source.p - start));
            if (encoding.empty() || !at(encodingQuote))
                fail(QStringLiteral("Malformed encoding name in the XML declaration"));
            ++m_source.p;
            // The position given is the name's first byte, so the error shows the declaration.
            checkEncodingName(encoding, start);
            space = skipSpace();
        }
        if (space && take("standalone")) {
            equalsSign();
            const char standaloneQuote = quote(QStringLiteral("Quoted 'yes' or 'no' expected"));
            // standalone="yes" makes undeclared entities errors even where declarations could come
            // from unread places.
            if (take("yes"))
                m_standalone = true;
            else if (!take("no"))
                fail(QStringLiteral("'yes' or 'no' expected for standalone"));
            expect(standaloneQuote, QStringLiteral("Malformed standalone value"));
            skipSpace();
        }
        if (!take("?>"))
            fail(QStringLiteral("'?>' expected at the end of the XML declaration"));
    }

    void checkEncodingName(std::string_view encoding, const char *where)
    {
        // The declared name must agree with how decode read the bytes: a document read as UTF-16
        // that declares "UTF-8" fails.
        bool agrees = false;
        switch (m_encoding) {
        case Encoding::Utf8:
        case Encoding::Utf8WithBom:
            agrees = equalsIgnoringCase(encoding, "UTF-8");
            break;
        case Encoding::Utf16:
            agrees = isOneOf(encoding, Utf16Names);
            break;
        case Encoding::Latin1:
            agrees = isOneOf(encoding, Latin1Names);
            break;
        case Encoding::Ascii:
            agrees = isOneOf(encoding, AsciiNames);
            break;
        }
        if (!agrees)
            fail(QStringLiteral("The document is not in the encoding it declares (%1)")
                     .arg(text(encoding)),
                 where);
    }

    void misc()
    {
        for (;;) {
            // Comments, processing instructions and white space may come in any number and order.
            skipSpace();
            if (startsWith("<!--"))
                comment();
            else if (startsWith("<?"))
                processingInstruction();
            else
                return;
        }
    }

    // Reads "<!--" to "-->"; each character between is validated.
    void comment()
    {
        const char *start = m_source.p;
        m_source.p += 4;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("Comment not closed"), start);
            // "--" may appear only as part of the closing "-->", so "<!-- a --->" fails at its
            // first '-' of three.
            if (*m_source.p == '-' && m_source.end - m_source.p >= 2 && m_source.p[1] == '-') {
                if (m_source.end - m_source.p >= 3 && m_source.p[2] == '>') {
                    m_source.p += 3;
                    return;
                }
                fail(QStringLiteral("'--' inside a comment"));
            }
            takeChar();
        }
    }

    void processingInstruction()
    {
        const char *start = m_source.p;
        m_source.p += 2;
        const std::string_view target =
            name(QStringLiteral("Processing instruction target expected"));
        // Targets spelled "xml" in any case are reserved; exactly "xml" means a declaration that
        // is not at the very start.
        if (equalsIgnoringCase(target, "xml"))
            fail(target == "xml"
                     ? QStringLiteral("XML declaration not at the start of the document")
                     : QStringLiteral("Reserved processing instruction target '%1'")
                           .arg(text(target)),
                 start);
        // A processing instruction may have a target alone, as in "<?target?>".
        if (take("?>"))
            return;
        requireSpace(QStringLiteral("White space expected after the processing instruction "
                                    "target"));
        // The data runs to the first "?>", each character validated.
        while (!take("?>")) {
            if (atEnd())
                fail(QStringLiteral("Processing instruction not closed"), start);
            takeChar();
        }
    }

    // --- Document type declaration ---

    void doctype()
    {
        // start is kept so that a DOCTYPE left open is shown where it began.
        const char *start = m_source.p;
        m_source.p += 9;
        requireSpace(QStringLiteral("White space expected after '<!DOCTYPE'"));
        // The root name given here is not compared with the root element.
        name(QStringLiteral("Root element name expected in the DOCTYPE"));
        const bool space = skipSpace();
        // An external subset is never read; only the fact that it exists is kept, because it may
        // declare entities.
        if (space && (startsWith("SYSTEM") || startsWith("PUBLIC"))) {
            externalId(false);
            m_hasExternalSubset = true;
            skipSpace();
        }
        if (at('[')) {
            ++m_source.p;
            // false: the subset ends at ']' rather than at the end of the text.
            internalSubset(false);
            skipSpace();
        }
        if (atEnd())
            fail(QStringLiteral("DOCTYPE not closed"), start);
        expect('>', QStringLiteral("'>' expected at the end of the DOCTYPE"));
    }

    // publicIdAlone is true for notations, where a public identifier need not be followed by a
    // system literal.
    void externalId(bool publicIdAlone)
    {
        if (take("SYSTEM")) {
            requireSpace(QStringLiteral("White space expected after 'SYSTEM'"));
            systemLiteral();
            return;
        }
        if (!take("PUBLIC"))
            fail(QStringLiteral("'SYSTEM' or 'PUBLIC' expected"));
        requireSpace(QStringLiteral("White space expected after 'PUBLIC'"));
        const char publicQuote = quote(QStringLiteral("Quoted public identifier expected"));
        // Runs to the matching quote; each character must be from the small set allowed in public
        // identifiers.
        for (;; ++m_source.p) {
            if (atEnd())
                fail(QStringLiteral("Public identifier not closed"));
            const char c = *m_source.p;
            // The closing quote is tested first, so '\'' from the allowed set can appear only
            // inside double quotes.
            if (c == publicQuote)
                break;
            const bool allowed =
                c == ' ' || c == '\r' || c == '\n' || (c >= 'a' && c <= 'z') ||
                (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string_view("-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos;
            if (!allowed)
                fail(QStringLiteral("Character not allowed in a public identifier"));
        }
        ++m_source.p;
        if (publicIdAlone) {
            // After a public identifier in a notation, a quote after white space starts the
            // optional system literal.
            if (skipSpace() && (at('"') || at('\'')))
                systemLiteral();
            return;
        }
        requireSpace(QStringLiteral("White space expected before the system identifier"));
        systemLiteral();
    }

    void systemLiteral()
    {
        // Any character XML allows may appear up to the same quote; the identifier is not used.
        const char systemQuote = quote(QStringLiteral("Quoted system identifier expected"));
        while (!at(systemQuote)) {
            if (atEnd())
                fail(QStringLiteral("System identifier not closed"));
            takeChar();
        }
        ++m_source.p;
    }

    // The declarations up to the closing ']', or, in a parameter entity's text, to its end.
    void internalSubset(bool inEntity)
    {
        // Each loop step reads one declaration, parameter entity reference, comment or processing
        // instruction.
        for (;;) {
            skipSpace();
            // The end of a parameter entity's text ends its declarations; the end of the document
            // here means the subset was never closed.
            if (atEnd()) {
                if (inEntity)
                    return;
                fail(QStringLiteral("DOCTYPE not closed"));
            }
            if (!inEntity && at(']')) {
                ++m_source.p;
                return;
            }
            // Each kind of declaration is recognised by its keyword; anything else, conditional
            // sections included, fails.
            if (at('%'))
                parameterEntityReference();
            else if (startsWith("<!ELEMENT"))
                elementDeclaration();
            else if (startsWith("<!ATTLIST"))
                attributeListDeclaration();
            else if (startsWith("<!ENTITY"))
                entityDeclaration();
            else if (startsWith("<!NOTATION"))
                notationDeclaration();
            else if (startsWith("<!--"))
                comment();
            else if (startsWith("<?"))
                processingInstruction();
            else if (startsWith("<!["))
                fail(QStringLiteral("Conditional section in the internal subset"));
            else
                fail(QStringLiteral("Markup declaration expected in the DOCTYPE"));
        }
    }

    // "%name;" between declarations: an internal entity's declarations are read in its
    // place; an external one is not read, and then the entity and attribute-list declarations
    // after it are not used (it might have declared them first).
    void parameterEntityReference()
    {
        // reference points at '%' so errors inside the entity's text show this reference.
        const char *reference = m_source.p;
        ++m_source.p;
        const std::string_view entity =
            name(QStringLiteral("Parameter entity name expected after '%'"));
        expect(';', QStringLiteral("';' expected after the parameter entity reference"));
        // Once a parameter entity is referenced, declarations may come from places not read, so
        // attributeReference stops requiring entities in default values to be declared.
        m_sawParameterReference = true;
        const auto found = m_parameter.find(entity);
        if (found == m_parameter.end()) {
            // An undeclared parameter entity is an error only in a standalone document; otherwise
            // every entity and attribute-list declaration after it is no longer recorded.
            if (m_standalone)
                fail(QStringLiteral("Undeclared parameter entity '%1'").arg(text(entity)),
                     reference);
            m_declarationsIgnored = true;
            return;
        }
        if (found->second.external) {
            // An unread external entity may declare names first, so later declarations are ignored
            // unless the document is standalone.
            m_declarationsIgnored = !m_standalone;
            return;
        }
        // The entity's text is read as declarations in place of the reference, to its end.
        expand(found->second, entity, reference, [this] { internalSubset(true); });
    }

    void elementDeclaration()
    {
        // Steps over "<!ELEMENT"; element declarations are checked for syntax and not kept.
        m_source.p += 9;
        requireSpace(QStringLiteral("White space expected after '<!ELEMENT'"));
        name(QStringLiteral("Element name expected in the element declaration"));
        requireSpace(QStringLiteral("White space expected before the content model"));
        if (take("EMPTY") || take("ANY")) {
        } else if (at('(')) {
            ++m_source.p;
            skipSpace();
            // "#PCDATA" first makes the model mixed content; otherwise it is a choice or sequence
            // of elements.
            if (take("#PCDATA")) {
                mixedContent();
            } else {
                // The outer group counts as depth 1 for maxModelDepth.
                group(1);
                modifier();
            }
        } else {
            fail(QStringLiteral("Content model expected in the element declaration"));
        }
        skipSpace();
        expect('>', QStringLiteral("'>' expected at the end of the element declaration"));
    }

    void mixedContent()
    {
        // Records whether any element names follow "#PCDATA", which decides whether '*' is
        // required.
        bool names = false;
        for (;;) {
            skipSpace();
            if (!at('|'))
                break;
            ++m_source.p;
            skipSpace();
            name(QStringLiteral("Element name expected in the content model"));
            names = true;
        }
        expect(')', QStringLiteral("')' expected in the content model"));
        // "(#PCDATA)" may take a '*', "(#PCDATA|a|b)" must.
        if (names)
            expect('*', QStringLiteral("'*' expected after a mixed content model"));
        else if (at('*'))
            ++m_source.p;
    }

    // A choice or sequence after its '('.
    void group(int depth)
    {
        // Each nested '(' raises depth by one, so deep nests fail before the call stack can grow
        // with them.
        if (depth > m_limits.maxModelDepth)
            fail(QStringLiteral("Content model nests deeper than %1 groups")
                     .arg(m_limits.maxModelDepth));
        skipSpace();
        contentParticle(depth);
        char separator = 0;
        for (;;) {
            skipSpace();
            if (at(')')) {
                ++m_source.p;
                return;
            }
            if (!at('|') && !at(','))
                fail(QStringLiteral("'|', ',' or ')' expected in the content model"));
            // A group uses one separator throughout: "(a|b,c)" fails at the ','.
            if (separator && *m_source.p != separator)
                fail(QStringLiteral("'|' and ',' mixed in one group of the content model"));
            // The first separator seen becomes the one the rest of the group must use.
            separator = *m_source.p++;
            skipSpace();
            contentParticle(depth);
        }
    }

    void contentParticle(int depth)
    {
        // A nested group reads one level deeper; either kind of particle may take '?', '*' or '+'.
        if (at('(')) {
            ++m_source.p;
            group(depth + 1);
        } else {
            name(QStringLiteral("Element name expected in the content model"));
        }
        modifier();
    }

    void modifier()
    {
        // At most one of '?', '*' or '+' follows a particle.
        if (at('?') || at('*') || at('+'))
            ++m_source.p;
    }

    void attributeListDeclaration()
    {
        // Steps over "<!ATTLIST"; its definitions are checked for syntax and not kept.
        m_source.p += 9;
        requireSpace(QStringLiteral("White space expected after '<!ATTLIST'"));
        name(QStringLiteral("Element name expected in the attribute-list declaration"));
        for (;;) {
            // Every attribute definition needs white space before it, while '>' may follow without
            // any.
            const bool space = skipSpace();
            if (at('>')) {
                ++m_source.p;
                return;
            }
            if (!space)
                fail(QStringLiteral("White space expected in the attribute-list declaration"));
            name(QStringLiteral("Attribute name expected in the attribute-list declaration"));
            requireSpace(QStringLiteral("White space expected before the attribute type"));
            // An enumeration takes name tokens, which may start with a digit.
            if (at('(')) {
                nameList(true);
            } else {
                const std::string_view type = name(QStringLiteral("Attribute type expected"));
                // NOTATION is followed by a list of names in parentheses.
                if (type == "NOTATION") {
                    requireSpace(QStringLiteral("White space expected after 'NOTATION'"));
                    if (!at('('))
                        fail(QStringLiteral("'(' expected after 'NOTATION'"));
                    nameList(false);
                } else if (type != "CDATA" && type != "ID" && type != "IDREF" && type != "IDREFS" &&
                           type != "ENTITY" && type != "ENTITIES" && type != "NMTOKEN" &&
                           type != "NMTOKENS") {
                    fail(QStringLiteral("Unknown attribute type '%1'").arg(text(type)));
                }
            }
            requireSpace(QStringLiteral("White space expected before the attribute default"));
            // #REQUIRED and #IMPLIED have no value, so the next definition begins.
            if (take("#REQUIRED") || take("#IMPLIED"))
                continue;
            if (take("#FIXED"))
                requireSpace(QStringLiteral("White space expected after '#FIXED'"));
            const char valueQuote = quote(QStringLiteral("Quoted default value expected"));
            // The default value is checked as an attribute value with inDtd set, which loosens the
            // rule for undeclared entities; nothing is kept.
            attributeText(valueQuote, nullptr, true);
            // attributeText stops on the closing quote, which is stepped over here.
            ++m_source.p;
        }
    }

    // "( a | b )" of names or name tokens, from the '('.
    void nameList(bool tokens)
    {
        // Steps over the '(' that the caller has seen.
        ++m_source.p;
        for (;;) {
            skipSpace();
            name(QStringLiteral("Name expected in the list of values"), tokens);
            skipSpace();
            if (at(')')) {
                ++m_source.p;
                return;
            }
            // Names are separated by '|' with optional white space on either side.
            expect('|', QStringLiteral("'|' or ')' expected in the list of values"));
        }
    }

    void entityDeclaration()
    {
        // Steps over "<!ENTITY"; a "% " after it declares a parameter entity.
        m_source.p += 8;
        requireSpace(QStringLiteral("White space expected after '<!ENTITY'"));
        bool parameter = false;
        if (at('%')) {
            ++m_source.p;
            requireSpace(QStringLiteral("White space expected after '%'"));
            parameter = true;
        }
        const std::string_view entityName =
            name(QStringLiteral("Entity name expected in the entity declaration"));
        requireSpace(QStringLiteral("White space expected after the entity name"));
        Entity entity;
        // A quoted value makes an internal entity; otherwise an external identifier follows.
        if (at('"') || at('\'')) {
            entityValue(&entity.text);
        } else {
            externalId(false);
            entity.external = true;
            // NDATA may follow only a general entity's external identifier; it marks the entity
            // unparsed.
            if (!parameter && skipSpace() && take("NDATA")) {
                requireSpace(QStringLiteral("White space expected after 'NDATA'"));
                name(QStringLiteral("Notation name expected"));
                entity.unparsed = true;
            }
        }
        skipSpace();
        expect('>', QStringLiteral("'>' expected at the end of the entity declaration"));
        char predefined = 0;
        // Declarations after an unread or undeclared parameter entity are not recorded, and a
        // redeclared predefined entity keeps its built-in meaning.
        if (m_declarationsIgnored || (!parameter && isPredefined(entityName, &predefined)))
            return;
        // The first declaration of a name is the one that counts.
        (parameter ? m_parameter : m_general).try_emplace(std::string(entityName), entity);
    }

    // The literal's replacement text: character references are replaced now, entity
    // references are kept for when the entity is used, line ends become LF.
    void entityValue(std::string *out)
    {
        // start points at the opening quote so an unclosed value is shown where it began.
        const char *start = m_source.p;
        const char valueQuote = *m_source.p++;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("Entity value not closed"), start);
            const char c = *m_source.p;
            if (c == valueQuote) {
                ++m_source.p;
                return;
            }
            // A '%' inside an entity value fails at once.
            if (c == '%')
                fail(QStringLiteral("Parameter entity reference inside a declaration of the "
                                    "internal subset"));
            if (c == '&') {
                const char *ampersand = m_source.p++;
                if (at('#')) {
                    // A character reference becomes its character now, so "&#38;amp;" is stored as
                    // "&amp;" and is read as a reference when the entity is used.
                    appendUtf8(out, characterReference());
                } else {
                    // An entity reference is checked for its form only and kept as written,
                    // including '&' and ';'.
                    entityReferenceName(ampersand);
                    out->append(ampersand, size_t(m_source.p - ampersand));
                }
                continue;
            }
            // CR LF and a lone CR both become one LF, so stored text never has a CR from a line
            // end.
            if (c == '\r') {
                out->push_back('\n');
                ++m_source.p;
                if (at('\n'))
                    ++m_source.p;
                continue;
            }
            // Every other character is validated and copied as its UTF-8 bytes.
            const char *character = m_source.p;
            takeChar();
            out->append(character, size_t(m_source.p - character));
        }
    }

    void notationDeclaration()
    {
        // Steps over "<!NOTATION"; a public identifier alone is allowed after the name.
        m_source.p += 10;
        requireSpace(QStringLiteral("White space expected after '<!NOTATION'"));
        name(QStringLiteral("Notation name expected"));
        requireSpace(QStringLiteral("White space expected after the notation name"));
        externalId(true);
        skipSpace();
        expect('>', QStringLiteral("'>' expected at the end of the notation declaration"));
    }

    // --- Elements ---

    // From the '<' of a start tag; true when the element has content to read.
    bool startTag()
    {
        // start points at '<' so an unclosed tag or repeated attribute is shown at the tag.
        const char *start = m_source.p;
        ++m_source.p;
        const std::string_view element = name(QStringLiteral("Element name expected after '<'"));
        // Attribute names are views into the source and are gathered again for each tag.
        m_attributes.clear();
        for (;;) {
            const bool space = skipSpace();
            if (atEnd())
                fail(QStringLiteral("Start tag '%1' not closed").arg(text(element)), start);
            // Only a tag with content is pushed as open; content pops it at its end tag.
            if (*m_source.p == '>') {
                ++m_source.p;
                uniqueAttributes(element, start);
                m_elements.push_back({element, start});
                return true;
            }
            if (*m_source.p == '/') {
                ++m_source.p;
                expect('>', QStringLiteral("'>' expected after '/'"));
                uniqueAttributes(element, start);
                return false;
            }
            // Attributes must be separated by white space: '<a x="1"y="2">' fails.
            if (!space)
                fail(QStringLiteral("White space expected between attributes"));
            const std::string_view attribute = name(QStringLiteral("Attribute name expected"));
            // While fewer than FewAttributes names are held, each new one is compared with those
            // before it; from the ninth on, uniqueAttributes finds repeats after the tag ends.
            if (m_attributes.size() < FewAttributes &&
                std::find(m_attributes.begin(), m_attributes.end(), attribute) !=
                    m_attributes.end())
                fail(QStringLiteral("Attribute '%1' appears twice in '%2'")
                         .arg(text(attribute), text(element)));
            m_attributes.push_back(attribute);
            equalsSign();
            const char valueQuote = quote(QStringLiteral("Quoted attribute value expected"));
            const char *valueStart = m_source.p;
            // Only the writing run builds the normalised value, and only a value that referred to
            // a declared entity is rewritten.
            if (m_out) {
                std::string value;
                // Reset per attribute, so one value's reference does not cause another to be
                // rewritten.
                m_attributeRefersToDeclared = false;
                attributeText(valueQuote, &value, false);
                if (m_attributeRefersToDeclared) {
                    // Writes the source up to just after the opening quote, then the escaped
                    // value; copied moves to the closing quote, so the raw value is not written
                    // and the quote is.
                    flushTo(valueStart);
                    outputAttributeValue(value);
                    m_source.copied = m_source.p;
                }
            } else {
                attributeText(valueQuote, nullptr, false);
            }
            // Steps over the closing quote where attributeText stopped.
            ++m_source.p;
        }
    }

    // A tag's first few attributes are compared one by one as they come; with more, all are
    // sorted once the tag ends (no quadratic work, no allocation per name).
    static constexpr size_t FewAttributes = 8;

    void uniqueAttributes(std::string_view element, const char *tag)
    {
        // At most eight were already compared one by one as they came.
        if (m_attributes.size() <= FewAttributes)
            return;
        // Sorting brings equal names next to each other, so adjacent_find finds any repeat in n
        // log n steps.
        std::sort(m_attributes.begin(), m_attributes.end());
        const auto twice = std::adjacent_find(m_attributes.begin(), m_attributes.end());
        if (twice != m_attributes.end())
            fail(QStringLiteral("Attribute '%1' appears twice in '%2'")
                     .arg(text(*twice), text(element)),
                 tag);
    }

    // An attribute value up to its closing quote (or an entity's text to its end, quote 0),
    // normalised into *value when given: white space becomes blanks, references their text.
    void attributeText(char valueQuote, std::string *value, bool inDtd)
    {
        // Each step reads one reference, one white-space character or one other character.
        for (;;) {
            if (atEnd()) {
                // A quote of 0 means an entity's text, where the end of the text is the end of the
                // value.
                if (valueQuote)
                    fail(QStringLiteral("Attribute value not closed"));
                return;
            }
            const char c = *m_source.p;
            if (valueQuote && c == valueQuote)
                return;
            // '<' fails whether it is in the value or in an entity's text used there.
            if (c == '<')
                fail(QStringLiteral("'<' inside an attribute value (write &lt;)"));
            if (c == '&') {
                attributeReference(value, inDtd);
                continue;
            }
            // Each white-space character becomes one blank, so a tab and an LF in a value are two
            // blanks.
            if (isSpace(c)) {
                ++m_source.p;
                // A document's CR LF is one line end; in an entity's text, line ends are LF
                // already and a CR came from a character reference.
                if (c == '\r' && !m_source.entity && at('\n'))
                    ++m_source.p;
                // value is null in the first run and for DTD defaults; the text is only checked
                // then.
                if (value)
                    value->push_back(' ');
                continue;
            }
            const char *character = m_source.p;
            takeChar();
            if (value)
                value->append(character, size_t(m_source.p - character));
        }
    }

    void attributeReference(std::string *value, bool inDtd)
    {
        const char *ampersand = m_source.p++;
        if (at('#')) {
            // A character reference adds its character as it is, so "&#10;" puts an LF into the
            // value, not a blank.
            const char32_t c = characterReference();
            if (value)
                appendUtf8(value, c);
            return;
        }
        const std::string_view entityName = entityReferenceName(ampersand);
        char predefined = 0;
        // A predefined entity gives its character literally: "&lt;" adds '<' to the value.
        if (isPredefined(entityName, &predefined)) {
            if (value)
                value->push_back(predefined);
            return;
        }
        // A default value in the DTD may name an entity declared where it is not read.
        const bool mustBeDeclared =
            !inDtd || m_standalone || (!m_hasExternalSubset && !m_sawParameterReference);
        // In the document every named entity must be declared; in a DTD default value an
        // undeclared one is passed over when the document is not standalone and has an external
        // subset or a parameter entity reference.
        Entity *entity = generalEntity(entityName, ampersand, mustBeDeclared);
        // An undeclared entity that is passed over adds nothing to the value.
        if (!entity)
            return;
        // Only references in the document's attributes call for the writing run; DTD defaults are
        // never written.
        if (!inDtd) {
            m_refersToDeclared = true;
            m_attributeRefersToDeclared = true;
        }
        // The entity's text is read with quote 0 and normalised the same way; references inside it
        // expand in turn.
        expand(*entity, entityName, ampersand,
               [this, value, inDtd] { attributeText(0, value, inDtd); });
    }

    void outputAttributeValue(const std::string &value)
    {
        // Escapes so that parsing the written value gives back this value: tab, LF and CR from
        // character references are written as references, because written as themselves they would
        // become blanks again.
        for (const char c : value) {
            switch (c) {
            case '&':
                output("&amp;");
                break;
            case '<':
                output("&lt;");
                break;
            case '"':
                output("&quot;");
                break;
            case '\'':
                output("&apos;");
                break;
            case '\t':
                output("&#9;");
                break;
            case '\n':
                output("&#10;");
                break;
            case '\r':
                output("&#13;");
                break;
            default:
                output(std::string_view(&c, 1));
            }
        }
    }

    // The content of the open elements above `base` until the root ends (in the document)
    // or the text ends (in an entity, which must close the elements it opens).
    void content(size_t base)
    {
        // Elements are tracked in m_elements, not by recursion, so a deep nest of elements costs
        // no stack.
        for (;;) {
            characterData();
            // At the end of the document an element is still open, since the root's end tag
            // returns earlier; at the end of an entity's text, the entity must have closed what it
            // opened.
            if (atEnd()) {
                // Shown where the element that is left open starts.
                if (!m_source.entity)
                    fail(
                        QStringLiteral("Element '%1' not closed").arg(text(m_elements.back().name)),
                        m_elements.back().start);
                // An entity's text must close each element it opens: text "<b>" alone fails here.
                if (m_elements.size() != base)
                    fail(QStringLiteral("Element '%1' starts inside an entity and ends outside it")
                             .arg(text(m_elements.back().name)));
                // End of the entity's text with its elements balanced: the expansion ends.
                return;
            }
            if (*m_source.p == '&') {
                contentReference();
                continue;
            }
            const char *tag = m_source.p;
            // A lone '<' at the end gives '\0' here and goes to startTag, which fails for the
            // missing name.
            const char next = m_source.end - tag > 1 ? tag[1] : '\0';
            if (next == '/') {
                m_source.p += 2;
                const std::string_view element =
                    name(QStringLiteral("Element name expected in the end tag"));
                skipSpace();
                expect('>', QStringLiteral("'>' expected at the end of the end tag"));
                // base counts the elements open when the entity started, so its text cannot close
                // one of them.
                if (m_elements.size() == base)
                    fail(QStringLiteral("End tag '%1' inside an entity closes an element "
                                        "opened outside it")
                             .arg(text(element)),
                         tag);
                if (element != m_elements.back().name)
                    fail(QStringLiteral("End tag '%1' does not match start tag '%2'")
                             .arg(text(element), text(m_elements.back().name)),
                         tag);
                m_elements.pop_back();
                // In the document, closing the root ends content; in an entity's text, reading
                // goes on to its end.
                if (!m_source.entity && m_elements.empty())
                    return;
            } else if (next == '!') {
                if (startsWith("<!--"))
                    comment();
                else if (startsWith("<![CDATA["))
                    cdataSection();
                else
                    fail(QStringLiteral("Markup not allowed inside an element"));
            } else if (next == '?') {
                processingInstruction();
            } else {
                // The return value is not needed: a tag with content has pushed itself, and this
                // loop reads its content next.
                startTag();
            }
        }
    }

    // Text up to the next '<' or '&' (or the end).
    void characterData()
    {
        // A local pointer runs over the text; m_source.p is set before each call that reads it or
        // may fail.
        const char *p = m_source.p;
        const char *end = m_source.end;
        for (;;) {
            // Bytes below 0x80 marked PlainText are skipped without decoding.
            while (p < end && static_cast<signed char>(*p) >= 0 &&
                   (asciiClasses[size_t(*p)] & PlainText))
                ++p;
            if (p == end)
                break;
            const char c = *p;
            if (c == '<' || c == '&')
                break;
            // ']' is text unless "]]>" follows, which XML forbids in text.
            if (c == ']') {
                if (end - p >= 3 && p[1] == ']' && p[2] == '>') {
                    m_source.p = p;
                    fail(QStringLiteral("']]>' is not allowed in text"));
                }
                ++p;
            } else if (c == '\r') {
                // A CR in an entity's text came from a character reference and stays a CR;
                // the parser would take a bare one for a line end.
                if (m_out && m_source.entity) {
                    // Writes the text before the CR, then a reference in its place, so that the
                    // written CR stays a CR when read again.
                    flushTo(p);
                    output("&#13;");
                    // copied moves past the raw CR, so only the reference is written for it.
                    m_source.copied = p + 1;
                }
                ++p;
            } else {
                // Other bytes, such as multi-byte UTF-8 and control characters, are validated one
                // character at a time.
                m_source.p = p;
                takeChar();
                p = m_source.p;
            }
        }
        m_source.p = p;
    }

    void contentReference()
    {
        const char *ampersand = m_source.p++;
        if (at('#')) {
            // A character reference is only validated; it is written as it stands.
            characterReference();
            return;
        }
        const std::string_view entityName = entityReferenceName(ampersand);
        char predefined = 0;
        // Predefined references stay as written in the output.
        if (isPredefined(entityName, &predefined))
            return;
        // With mustBeDeclared true this never returns null, so the entity is always there to
        // expand.
        Entity *entity = generalEntity(entityName, ampersand, true);
        m_refersToDeclared = true;
        // Writes the document up to '&'; the entity's text is written from inside the expansion,
        // where copied starts at its first byte.
        flushTo(ampersand);
        // The entity may open elements and must close them; it may not close those open now.
        const size_t base = m_elements.size();
        expand(*entity, entityName, ampersand, [this, base] {
            content(base);
            // Writes the rest of the entity's text before the document's cursor is restored.
            flushTo(m_source.end);
        });
        // Skips the reference itself in the output: with e declared as "X", "a&e;b" is written as
        // "aXb".
        m_source.copied = m_source.p;
    }

    void cdataSection()
    {
        // start points at "<![CDATA[" so an unclosed section is shown where it began.
        const char *start = m_source.p;
        m_source.p += 9;
        while (!take("]]>")) {
            if (atEnd())
                fail(QStringLiteral("CDATA section not closed"), start);
            // Each character up to "]]>" is validated; markup and references inside are not read.
            takeChar();
        }
    }

    // The text being read: the document, or an entity's text during an expansion.
    Source m_source;
    // How decode read the bytes; checkEncodingName compares the declared name with it.
    const Encoding m_encoding;
    const XmlLimits m_limits;
    // Null in the first run, which then writes nothing; set in the writing run.
    QByteArray *const m_out;
    // The limit on the total bytes of all expansions, at least twice the document's size.
    const qsizetype m_maxEntityBytes;
    const char *m_anchor = nullptr; // the document's reference whose entity is being read
    // Expansions open now, compared with maxEntityDepth.
    int m_depth = 0;
    // Total bytes of entity text expanded so far in this run.
    qsizetype m_entityBytes = 0;
    // Set by standalone="yes", which makes undeclared entities errors.
    bool m_standalone = false;
    // Set when the DOCTYPE names an external subset, which is never read but may declare entities.
    bool m_hasExternalSubset = false;
    // Set by the first parameter entity reference in the internal subset.
    bool m_sawParameterReference = false;
    // Never cleared once set: every entity declaration after that point is not recorded.
    bool m_declarationsIgnored = false;
    // Set by any reference to a declared general entity in content or in an attribute of the
    // document.
    bool m_refersToDeclared = false;
    // Whether the value now being read used a declared entity; startTag resets it per attribute.
    bool m_attributeRefersToDeclared = false;
    // std::less<> lets find take a std::string_view without building a std::string.
    std::map<std::string, Entity, std::less<>> m_general;
    std::map<std::string, Entity, std::less<>> m_parameter;
    // An element whose start tag has been read and whose end tag has not.
    struct OpenElement {
        std::string_view name;
        const char *start; // its start tag
    };
    // The stack of open elements: startTag pushes, an end tag pops and must match the top.
    std::vector<OpenElement> m_elements;
    // The attribute names of the tag being read, for the duplicate check.
    std::vector<std::string_view> m_attributes;
};

// --- Encodings ---

struct Decoded {
    // Holds the text as UTF-8; after a failure, what was decoded so far, so the error position can
    // be shown.
    QByteArray utf8;
    Encoding encoding = Encoding::Utf8;
    QString error;
    // A byte offset into utf8, not into the bytes as given.
    qsizetype errorOffset = 0;
};

Decoded decodingError(QByteArray utf8, const QString &reason, qsizetype offset)
{
    Decoded d;
    d.utf8 = std::move(utf8);
    d.error = reason;
    d.errorOffset = offset;
    return d;
}

// Reads two-byte units from start onward, which is 2 after a byte-order mark and 0 without one.
Decoded fromUtf16(const QByteArray &bytes, qsizetype start, bool bigEndian)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    std::string out;
    // UTF-8 of text mostly below U+0800 takes no more bytes than its UTF-16, so this usually
    // avoids growing the string.
    out.reserve(size_t(n - start));
    // The byte order decides which of the two bytes is the high one.
    const auto unitAt = [&](qsizetype i) {
        return char16_t(bigEndian ? b[i] << 8 | b[i + 1] : b[i + 1] << 8 | b[i]);
    };
    // The error offset is the end of what was converted, so XmlPositionAt shows the line where
    // decoding stopped.
    const auto failed = [&](const QString &reason) {
        return decodingError(QByteArray(out.data(), qsizetype(out.size())), reason,
                             qsizetype(out.size()));
    };
    for (qsizetype i = start; i < n; i += 2) {
        // An odd trailing byte cannot form a unit.
        if (n - i < 2)
            return failed(QStringLiteral("The document ends inside a UTF-16 character"));
        const char16_t unit = unitAt(i);
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed by a low one; when no unit follows, 0 stands in
            // and fails the test.
            const char16_t low = n - i >= 4 ? unitAt(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return failed(QStringLiteral("Bytes that are not valid UTF-16"));
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + (char32_t(unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return failed(QStringLiteral("Bytes that are not valid UTF-16"));
        }
        appendUtf8(&out, cp);
    }
    Decoded d;
    d.utf8 = QByteArray(out.data(), qsizetype(out.size()));
    // Marked UTF-16 with or without a byte-order mark; the declaration, if any, must then name
    // UTF-16.
    d.encoding = Encoding::Utf16;
    return d;
}

// The encoding name in an XML declaration at the start of 8-bit bytes, if any. The check
// looks at the declaration's syntax; this only picks how to read the bytes.
std::string_view declaredEncoding(const QByteArray &bytes)
{
    // Looks only at the bytes as given; it works before any decoding.
    const std::string_view all(bytes.constData(), size_t(bytes.size()));
    // Only a declaration at the very start counts, and "<?xml" must be followed by white space.
    if (all.substr(0, 5) != "<?xml" || all.size() < 6 || !isSpace(all[5]))
        return {};
    // The search stops at the first "?>"; without one the whole text is searched.
    const std::string_view declaration = all.substr(0, all.find("?>"));
    // Takes the first "encoding" found in the declaration.
    size_t i = declaration.find("encoding");
    if (i == std::string_view::npos)
        return {};
    i += 8;
    // Skips white space and '=' between the keyword and the quote.
    while (i < declaration.size() && (isSpace(declaration[i]) || declaration[i] == '='))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string_view::npos)
        return {};
    // The name between the quotes, which may be empty; an empty name then reads the bytes as
    // UTF-8.
    return declaration.substr(i + 1, close - i - 1);
}

Decoded decode(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    // A local startsWith: true when the bytes begin with every byte of the prefix.
    const auto startsWith = [&](std::initializer_list<unsigned char> prefix) {
        return n >= qsizetype(prefix.size()) && std::equal(prefix.begin(), prefix.end(), b);
    };
    // Byte patterns of UTF-32 and UCS-4 are rejected before the UTF-16 tests, since some of them
    // begin the same way.
    if (startsWith({0, 0, 0xFE, 0xFF}) || startsWith({0xFF, 0xFE, 0, 0}) ||
        startsWith({0, 0, 0, '<'}) || startsWith({'<', 0, 0, 0}))
        return decodingError({}, QStringLiteral("Encoding UTF-32 is not supported"), 0);
    // A byte-order mark gives the byte order and is skipped.
    if (startsWith({0xFE, 0xFF}))
        return fromUtf16(bytes, 2, true);
    if (startsWith({0xFF, 0xFE}))
        return fromUtf16(bytes, 2, false);
    // Without a mark, "<?" written in two-byte units shows UTF-16 and its byte order.
    if (startsWith({0, '<', 0, '?'}))
        return fromUtf16(bytes, 0, true);
    if (startsWith({'<', 0, '?', 0}))
        return fromUtf16(bytes, 0, false);
    Decoded d;
    d.utf8 = bytes;
    // The UTF-8 mark stays in the text; Checker steps over it and the output keeps it.
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        d.encoding = Encoding::Utf8WithBom;
        return d;
    }
    const std::string_view encoding = declaredEncoding(bytes);
    // No declared name, or "UTF-8": the bytes are used as they are, and Checker validates them as
    // UTF-8.
    if (encoding.empty() || equalsIgnoringCase(encoding, "UTF-8"))
        return d;
    if (isOneOf(encoding, Latin1Names)) {
        // Each Latin-1 byte is one code point, so any bytes convert; error offsets then count
        // bytes of the UTF-8.
        d.utf8 = QString::fromLatin1(bytes).toUtf8();
        d.encoding = Encoding::Latin1;
        return d;
    }
    if (isOneOf(encoding, AsciiNames)) {
        // Each byte of 0x80 or more fails at its offset, with the byte shown in hex.
        for (qsizetype i = 0; i < n; ++i)
            if (b[i] >= 0x80)
                return decodingError(
                    bytes,
                    QStringLiteral("Byte 0x%1 is not in the declared encoding US-ASCII")
                        .arg(QString::number(b[i], 16).toUpper()),
                    i);
        d.encoding = Encoding::Ascii;
        return d;
    }
    // A UTF-16 name on bytes that do not look like UTF-16 contradicts how they came.
    if (isOneOf(encoding, Utf16Names))
        return decodingError(bytes,
                             QStringLiteral("The document is not in the encoding it declares "
                                            "(%1)")
                                 .arg(text(encoding)),
                             0);
    // Any other declared name is rejected, and the document is not read.
    return decodingError(bytes,
                         QStringLiteral("Encoding '%1' is not supported").arg(text(encoding)), 0);
}

} // namespace

// Counts line ends before offset and returns the line at offset without its line end; a CR LF pair
// counts once, and a lone CR or LF also ends a line.
XmlPosition XmlPositionAt(const QByteArray &text, qsizetype offset)
{
    const char *begin = text.constData();
    const char *end = begin + text.size();
    // An offset outside the text is held to its first or last byte.
    const char *at = begin + std::clamp<qsizetype>(offset, 0, text.size());
    XmlPosition position;
    const char *lineStart = begin;
    for (const char *p = begin; p < at; ++p) {
        if (*p == '\r') {
            if (p + 1 < end && p[1] == '\n') {
                // An offset on the LF of a CR LF pair stays on the line that pair ends.
                if (p + 1 == at)
                    break; // between the CR and the LF of one line end
                ++p;
            }
            ++position.line;
            lineStart = p + 1;
        } else if (*p == '\n') {
            ++position.line;
            lineStart = p + 1;
        }
    }
    // The line runs to the next CR or LF, or to the end of the text.
    const char *lineEnd = lineStart;
    while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
        ++lineEnd;
    position.sourceLine = QString::fromUtf8(lineStart, lineEnd - lineStart);
    return position;
}

// Returns the checked text, which holds no references to declared general entities, or an error
// with its line and the text of that line.
CheckedXml CheckXml(const QByteArray &bytes, const XmlLimits &limits)
{
    CheckedXml result;
    const Decoded decoded = decode(bytes);
    // Fills in the error and returns a copy of result, used both for decoding errors and for
    // Failed.
    const auto failed = [&](const QString &reason, qsizetype offset) {
        const XmlPosition position = XmlPositionAt(decoded.utf8, offset);
        result.error = reason;
        result.errorLine = position.line;
        result.errorSourceLine = position.sourceLine;
        return result;
    };
    // A decoding error ends the check; its offset is in what was decoded so far.
    if (!decoded.error.isEmpty())
        return failed(decoded.error, decoded.errorOffset);
    try {
        // The first run only checks; without an output it writes nothing.
        Checker check(decoded.utf8, decoded.encoding, limits, nullptr);
        check.run();
        // With no references to declared entities, the decoded text itself is the answer: UTF-8,
        // with any byte-order mark still there.
        if (!check.refersToDeclaredEntities()) {
            result.text = decoded.utf8;
            return result;
        }
        QByteArray expanded;
        // Room for a quarter more than the document, since expanded entities lengthen the text.
        expanded.reserve(decoded.utf8.size() + decoded.utf8.size() / 4);
        // The writing run reads the same text again and writes it with the entities expanded.
        Checker write(decoded.utf8, decoded.encoding, limits, &expanded);
        write.run();
        result.text = expanded;
    } catch (const Failed &failure) {
        // failure.at points into decoded.utf8, so the difference is a byte offset into it.
        return failed(failure.reason, failure.at - decoded.utf8.constData());
    }
    return result;
}
