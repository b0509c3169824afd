#include "snow/snow_movie.h"

#include <cstdio>

#include "swf/tags.h"

namespace vm::snow {

namespace {

using movie::Action;

constexpr int32_t kTwips = swf::kTwipsPerPixel;
constexpr int32_t kPropertyX = 0, kPropertyY = 1;

std::string Name(const char* format, int32_t index) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(index) + 1);
    return buffer;
}

Action Plain(int32_t code) {
    return {Action::Kind::Plain, code, 0, {}};
}
Action PushString(const std::string& text) {
    return {Action::Kind::PushString, 0, 0, text};
}
Action PushInteger(int32_t value) {
    return {Action::Kind::PushInteger, value, 0, {}};
}
Action PushFloat(float value) {
    return {Action::Kind::PushFloat, 0, value, {}};
}
Action If(int32_t skip) {
    return {Action::Kind::If, skip, 0, {}};
}
Action Jump(int32_t skip) {
    return {Action::Kind::Jump, skip, 0, {}};
}

// A one-pixel white disc, 70 % opaque, whose top-left corner is the shape's origin: four quarter
// curves through the middles of the sides of a `pixels` square, with the corners as controls.
bool DefineFlakeShape(movie::MovieCalls& out, int32_t id, int32_t pixels) {
    const int32_t d = kTwips * pixels, h = d / 2;
    const swf::Rect bounds{0, 0, d - 1, d - 1};
    swf::FillStyle white;
    white.type = swf::FillType::Solid;
    white.colour = swf::Rgba{255, 255, 255, 180};
    std::vector<swf::ShapeRecord> records(6);
    records[0].type = swf::ShapeRecordType::StyleChange;
    records[0].changes = swf::kStyleMoveTo | swf::kStyleFill1;
    records[0].x = h;
    records[0].y = 0;
    records[0].fill1 = 1;
    const int32_t curves[4][4] = {{h, 0, 0, h}, {0, h, -h, 0}, {-h, 0, 0, -h}, {0, -h, h, 0}};
    for (int k = 0; k < 4; ++k) {
        swf::ShapeRecord& c = records[1 + k];
        c.type = swf::ShapeRecordType::Curved;
        c.x = curves[k][0];
        c.y = curves[k][1];
        c.anchorX = curves[k][2];
        c.anchorY = curves[k][3];
    }
    records[5].type = swf::ShapeRecordType::End;
    return out.DefineShape(id, bounds, white, records);
}

}  // namespace

float FlakeScale(const SnowMovie& movie) {
    if (movie.previewWidth <= 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(movie.width) / movie.previewWidth);
}

movie::LinkButton MakeLinkButton(const SnowMovie& movie) {
    return movie::CornerLinkButton(movie.width, movie.height, movie.url,
                                   {kButtonId, kButtonPartIds[0], kButtonPartIds[1], kButtonPartIds[2], kFontId});
}

std::vector<Action> StartProgram(int32_t index, const Flake& flake) {
    return {PushString(Name("x%d", index)), PushFloat(flake.x), Plain(kSetVariable),
            PushString(Name("y%d", index)), PushFloat(flake.y), Plain(kSetVariable)};
}

std::vector<Action> FlakeProgram(int32_t index, const Flake& flake, float flakeScale, int32_t width, int32_t height) {
    const std::string x = Name("x%d", index), y = Name("y%d", index), sprite = Name("snow%d", index);
    // The flake's diameter in the movie is flakeScale * size; it restarts before it crosses an edge.
    const double diameter = static_cast<double>(flakeScale) * flake.size;
    const float limitX = static_cast<float>(width - diameter);
    const float limitY = static_cast<float>(height - diameter);
    return {
        // x += dx, unless the new x is below 0 or at least limitX
        PushString(x),
        Plain(kPushDuplicate),
        Plain(kGetVariable),
        PushFloat(flake.dx),
        Plain(kAdd),
        Plain(kPushDuplicate),
        PushFloat(0.0f),
        Plain(kLess),
        If(18),
        Plain(kPushDuplicate),
        PushFloat(limitX),
        Plain(kLess),
        Plain(kNot),
        If(13),
        Plain(kSetVariable),
        // y += dy, unless the new y is at least limitY
        PushString(y),
        Plain(kPushDuplicate),
        Plain(kGetVariable),
        PushFloat(flake.dy),
        Plain(kAdd),
        Plain(kPushDuplicate),
        PushFloat(limitY),
        Plain(kLess),
        Plain(kNot),
        If(2),
        Plain(kSetVariable),
        Jump(9),
        // Left the picture: drop the name and value the test left behind, restart at the top.
        Plain(kPop),
        Plain(kPop),
        PushString(x),
        PushFloat(limitX),
        Plain(kRandomNumber),
        Plain(kSetVariable),
        PushString(y),
        PushInteger(0),
        Plain(kSetVariable),
        // Move the sprite to (x, y).
        PushString(sprite),
        PushInteger(kPropertyX),
        PushString(x),
        Plain(kGetVariable),
        Plain(kSetProperty),
        PushString(sprite),
        PushInteger(kPropertyY),
        PushString(y),
        Plain(kGetVariable),
        Plain(kSetProperty),
    };
}

bool WriteSnowMovie(movie::MovieCalls& out,
                    const SnowMovie& movie,
                    const std::vector<Flake>& flakes,
                    const FlakeProgress& progress) {
    const int32_t count = static_cast<int32_t>(flakes.size());
    const float flakeScale = FlakeScale(movie);

    if (!out.Header(movie.width, movie.height, static_cast<float>(kMovieFrameRate), 3) ||
        !out.SetBackgroundColor(0, 0, 0) || !out.DefineDeviceFont(kFontId, "_serif") ||
        !out.DefineUrlButton(MakeLinkButton(movie)) || !out.PlaceObject(kButtonDepth, nullptr, nullptr, kButtonId) ||
        !out.DefineJpegBitmap(kPictureBitmapId, 0) ||
        !out.DefineJpegShape(kPictureShapeId, movie.width, movie.height, kPictureBitmapId) ||
        !out.PlaceObject(kPictureDepth, nullptr, nullptr, kPictureShapeId) || !DefineFlakeShape(out, kFlakeShapeId, 1))
        return false;

    // Frame 1: one sprite per flake, placed and named, and its start position in x<n>, y<n>.
    if (!out.PrepareSpriteTimeline(kFlakeInSpriteDepth, kFlakeShapeId)) {
        out.ReleaseSpriteTimeline();
        return false;
    }
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        const Flake& f = flakes[i];
        const movie::Placement place{static_cast<double>(f.size) * flakeScale,
                                     static_cast<int32_t>(kTwips * static_cast<double>(f.x)),
                                     static_cast<int32_t>(kTwips * static_cast<double>(f.y))};
        const std::string name = Name("snow%d", i);
        ok = out.DefineSprite(kFirstSpriteId + i, 1) &&
             out.PlaceObject(kFirstFlakeDepth + i, &place, name.c_str(), kFirstSpriteId + i) &&
             out.DoAction(StartProgram(i, f));
    }
    out.ReleaseSpriteTimeline();
    if (!ok || !out.ShowFrame())
        return false;

    // Frame 2: the flake programs; this is the long part, so it reports progress.
    for (int32_t i = 0; i < count; ++i) {
        if (!out.DoAction(FlakeProgram(i, flakes[i], flakeScale, movie.width, movie.height)))
            return false;
        if (progress)
            progress(i);
    }
    if (!out.ShowFrame())
        return false;

    // Frame 3: back to frame 2 (frames count from 0 here), for ever.
    const std::vector<Action> loop = {{Action::Kind::GotoFrame, 1, 0, {}}, {Action::Kind::Play, 0, 0, {}}};
    return out.DoAction(loop) && out.ShowFrame() && out.End();
}

}  // namespace vm::snow
