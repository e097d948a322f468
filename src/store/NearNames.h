#pragma once

// Names that are probably one name typed two ways: the likely typos of a list of names (the
// records of one table, or the values of one category column).
//
// Two names are reported when they are different without regard to case and either
//
// - they are spelt with the same letters and digits and differ only in spaces and punctuation
//   ("Half-Elf" and "Half Elf", "Bull's Strength" and "Bulls Strength"); or
// - they have the same words but one, and that word is mistyped in the other: it keeps its first
//   letter, and one letter is left out, added, or swapped with its neighbour ("Transmuation"
//   beside "Transmutation", "Cure Ligth Wounds" beside "Cure Light Wounds"); in words of eight
//   letters or more, up to two letters are left out, added, swapped or replaced.
//
// Names of fewer than five letters, and words of fewer than four, are never reported: short
// words that differ by a letter are nearly always different words. A word holding a digit
// ("+1", "2nd", "#12") and an upper-case Roman numeral ("II", "IX") count as a number, and names
// that differ only in their numbers are a numbered series ("Cure Light Wounds I" and "... II",
// "Longsword +1" and "Longsword +2"), not a typo. A single replaced letter in a word of up to
// seven letters is not reported either: such pairs are nearly always two real words ("Scare"
// and "Snare", "Statue" and "Status", "Wind Walk" and "Wind Wall").

#include <QStringList>
#include <QVector>

namespace NearNames {

struct Pair
{
    int first = -1;  // the indexes of the two names in the list given to find
    int second = -1;
    // The number of letters left out, added, swapped or replaced (1 or 2); 0 when the names
    // differ only in spaces and punctuation.
    int letters = 0;
};

// The likely typos among names, each pair once, first < second. A numbered series is stood for
// by its first name in the list. Empty names are skipped.
QVector<Pair> find(const QStringList &names);

} // namespace NearNames
