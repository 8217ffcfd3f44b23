/** @file MeasuredFont.h A font that measures runs of text by arithmetic when it is fixed-pitch. */

#ifndef MEASUREDFONT_H
#define MEASUREDFONT_H

#include <QFont>
#include <QRawFont>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class QPaintDevice;

namespace Scintilla {

/**
 * A font, and what measuring text in it by arithmetic needs: when the font is fixed-pitch, the
 * advance of each character that is measured alone, in 1/64 pixel as QTextLayout adds them.
 * Learned from QTextLayout on first use of each character, for each resolution.
 */
class MeasuredFont : public QFont {
public:
    enum : int { Unknown = -1 };

    // A character's advance in 1/64 pixel; 0 when it must be measured with QTextLayout,
    // Unknown before it is learned.
    int advance(char32_t c) const
    {
        if (c < 0x10000)
            return bmp[c];
        const auto known = beyond.find(c);
        return known == beyond.end() ? int(Unknown) : known->second;
    }
    // The advances of the first 65536, for a loop that looks up millions.
    const int *basicAdvances() const { return bmp.data(); }
    // The advance of the font's own characters.
    int ownAdvance() const { return own; }
    // The characters of a run whose advance is not yet known, learned together.
    void learn(QPaintDevice *pd, std::vector<char32_t> unknown);
    // Whether the font measures by arithmetic on a device of that resolution.
    bool fixedPitch(QPaintDevice *pd, int dpi);
    // Measures a run when every character in it has a known advance of its own, or belongs to
    // a cluster (an emoji sequence, a letter and its marks) whose advances were learned whole,
    // giving the positions QTextLayout would (the end of each byte's character): the same
    // advances added in the same fixed point. False for any other run, and for invalid UTF-8.
    // Only for a font that is fixedPitch() on pd.
    bool measure(QPaintDevice *pd, const char *s, int len, bool unicode, double *positions);

private:
    enum Alone { Never, OwnAdvance, GridAdvance };

    void reset(QPaintDevice *pd, int dpi);
    Alone mayStandAlone(char32_t c) const;
    void setAdvance(char32_t c, int value);
    const std::vector<int> &clusterAdvances(QPaintDevice *pd, const char *s, int len);
    // Measures the cluster at or just before byte i of s (a character of no advance of its own
    // ends it), and returns where it ends; -1 when it cannot be measured. `lastHangulOrKana` is
    // where the run's last Hangul or kana starts (-1: none), found at the first cluster that
    // asks (-2: not yet).
    int measureCluster(QPaintDevice *pd, const char *s, int i, int len, int clusterEnd,
                       char32_t character, std::int64_t &x, double *positions,
                       int &lastHangulOrKana);

    // A cluster is measured whole up to this many bytes; a longer one (adversarial: a letter
    // with thousands of marks) is cut there, measured approximately but in bounded time.
    enum : int { longestCluster = 64 };

    int dpi = -2;
    bool fixed = false;
    int own = 0;
    QFont atDevice;
    QRawFont raw;
    std::vector<int> bmp; // the advances of the first 65536, Unknown until learned
    std::unordered_map<char32_t, int> beyond; // and of the rest
    // By a cluster's UTF-8, the end of each of its bytes' characters from its start, in 1/64
    // pixel; empty when QTextLayout must measure it with its neighbours.
    std::unordered_map<std::string, std::vector<int>> clusters;
    std::string clusterKey; // looked up by, its room kept
};

} // namespace Scintilla

#endif
