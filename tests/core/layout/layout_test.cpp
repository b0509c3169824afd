/*
 * Checks the layout helpers with table cases. FitInBox scales a picture into a box, keeping its
 * ratio and truncating the other side; CentreInFrame places the result with truncated halves. The
 * output-size functions decide which fixed sizes a picture is offered, which choice starts
 * selected, and what movie size a choice gives for the picture's orientation.
 */
#include <gtest/gtest.h>

#include "layout/fit_in_box.h"
#include "layout/output_size.h"

using namespace layout;

namespace {

TEST(FitInBox, KeepsTheAspectRatioAndTruncates) {
    struct Case {
        Size picture, box, expected;
    } cases[] = {
        {{400, 300}, {320, 240}, {320, 240}},  // same ratio: the width decides
        {{1000, 100}, {258, 180}, {258, 25}},  // wide picture: the width decides
        {{100, 1000}, {258, 180}, {18, 180}},  // tall picture: the height decides
        {{23, 30}, {23, 30}, {23, 29}},        // its own box: 23 / (23/30) truncates to 29
        {{200, 150}, {320, 240}, {320, 240}},  // enlarging
        {{640, 480}, {480, 640}, {480, 360}}, {{3, 1000}, {1024, 768}, {2, 768}}, {{1, 1}, {7, 5}, {5, 5}},
        {{2, 3}, {100, 100}, {66, 100}},                                    // 66.67 truncates, never rounds
        {{3, 2}, {100, 100}, {100, 66}},      {{4, 3}, {10, 10}, {10, 7}},  // exactly 7.5
    };
    for (const Case& c : cases) {
        // Whichever side limits the fit takes the box size, and the other side is scaled and
        // truncated. For example, 2×3 in 100×100 gives 100 × 2 / 3 = 66.67, which truncates to 66.
        Size fitted = FitInBox(c.picture, c.box);
        EXPECT_EQ(fitted.width, c.expected.width) << c.picture.width << "x" << c.picture.height;
        EXPECT_EQ(fitted.height, c.expected.height) << c.picture.width << "x" << c.picture.height;
    }
}

TEST(FitInBox, CentresWithTruncatedHalves) {
    // The spare space is 258 - 101 = 157 across and 181 - 50 = 131 down. Half of each truncates to
    // 78 and 65, so the picture lands at (88, 85).
    Point at = CentreInFrame({101, 50}, {10, 20}, {258, 181});
    EXPECT_EQ(at.x, 10 + 157 / 2);
    EXPECT_EQ(at.y, 20 + 131 / 2);
}

TEST(OutputSize, OfferedSizesFollowTheLongAndShortSides) {
    struct Case {
        Size picture;
        bool offered[kOutputChoices];
    } cases[] = {
        {{300, 200}, {false, false, false, false, false, true}},
        {{1000, 100}, {true, true, true, true, false, true}},
        {{800, 800}, {true, true, true, true, true, true}},  // the short side 800 reaches 768
        {{100, 320}, {true, false, false, false, false, true}},
        {{100, 240}, {false, false, false, false, false, true}},  // 240 is the short side only when it is shorter
        {{319, 239}, {false, false, false, false, false, true}},
        {{500, 700}, {true, true, true, false, false, true}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < kOutputChoices; ++i) {
            // In every case listed, the last choice is offered.
            EXPECT_EQ(IsOffered(OutputChoice(i), c.picture), c.offered[i])
                << c.picture.width << "x" << c.picture.height << " choice " << i;
        }
    }
}

TEST(OutputSize, InitialChoiceKeepsTheRememberedOneWhenOffered) {
    // A remembered choice that is not offered gives way to another: 1024x768 on 700×500 becomes
    // 320x240, and 640x480 on 300×200 becomes the actual size.
    EXPECT_EQ(InitialChoice(k640x480, {1024, 768}), k640x480);
    EXPECT_EQ(InitialChoice(k1024x768, {700, 500}), k320x240) << "not the next smaller size";
    EXPECT_EQ(InitialChoice(k640x480, {300, 200}), kActualSize);
    EXPECT_EQ(InitialChoice(kActualSize, {640, 480}), kActualSize);
}

TEST(OutputSize, MovieSizeFollowsThePictureOrientation) {
    struct Case {
        OutputChoice choice;
        Size picture, movie;
    } cases[] = {
        {k640x480, {1024, 768}, {640, 480}},   {k640x480, {500, 700}, {480, 640}},
        {k1024x768, {800, 800}, {768, 1024}},  // square counts as not wider than tall
        {kActualSize, {300, 200}, {300, 200}}, {k320x240, {321, 320}, {320, 240}},
    };
    for (const Case& c : cases) {
        // A taller or square picture swaps the choice's sides. For example, 640x480 for a 500×700
        // picture gives 480×640, and 1024x768 for 800×800 gives 768×1024.
        Size movie = MovieSize(c.choice, c.picture);
        EXPECT_EQ(movie.width, c.movie.width) << c.choice;
        EXPECT_EQ(movie.height, c.movie.height) << c.choice;
    }
}

}  // namespace
