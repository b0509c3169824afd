// Writes the movies the player check plays, with the same encoder calls the effects make:
//   scene.swf: a JPEG shape, the link button and three sprites moved every other frame by the
//              flake program (compressed, like the snow postcard);
//   loop.swf:  five one-colour JPEG frames shown in turn at 4 frames per second (uncompressed,
//              like the ring-wave postcard);
//   large.swf: a 4000 x 3000 photo at its actual size, wider and taller than one shape edge holds.
// Usage: player_movies <output folder>
#include <cstdio>
#include <string>
#include <vector>

#include "swf/actions.h"
#include "swf/compress.h"
#include "swf/tags.h"
#include "test_jpeg.h"

using namespace vm::swf;

namespace {

constexpr int kWidth = 400, kHeight = 300;

struct Failure {
    const char* what;
};

void Check(bool ok, const char* what) {
    if (!ok)
        throw Failure{what};
}

class Movie {
   public:
    Movie(float rate, int frames, int width = kWidth, int height = kHeight) {
        Check(Header(bytes_, width, height, rate, frames), "header");
    }
    void tag(uint16_t code, const Bytes& payload) { Check(AppendTag(bytes_, code, payload), "tag"); }
    void raw(const Bytes& tags) { bytes_.insert(bytes_.end(), tags.begin(), tags.end()); }
    void save(const std::string& path) {
        tag(kTagEnd, {});
        SetFileLength(bytes_);
        Check(vm::files::StdFileOps().writeNew(path.c_str(), bytes_.data(), bytes_.size()), "write");
    }

   private:
    Bytes bytes_;
};

class Actions {
   public:
    Actions& op(uint8_t code) { return add(EncodeAction(next(), code)); }
    Actions& str(const std::string& s) { return add(EncodePushString(next(), s)); }
    Actions& num(float f) { return add(EncodePushFloat(next(), f)); }
    Actions& integer(int32_t i) { return add(EncodePushInteger(next(), i)); }
    Actions& branchIf(int32_t n) { return add(EncodeIf(next(), n)); }
    Actions& jump(int32_t n) { return add(EncodeJump(next(), n)); }
    Actions& gotoFrame(int32_t f) { return add(EncodeGotoFrame(next(), f)); }
    Bytes payload() const {
        std::vector<const uint8_t*> p;
        for (const Bytes& a : list_)
            p.push_back(a.data());
        Bytes out;
        Check(DoActionPayload(out, p.data(), p.size()), "actions");
        return out;
    }

   private:
    Bytes& next() {
        list_.emplace_back();
        return list_.back();
    }
    Actions& add(bool ok) {
        Check(ok, "action");
        return *this;
    }
    std::vector<Bytes> list_;
};

void LinkButton(Movie& m, int depth) {
    Bytes font, place, tags;
    Check(DeviceFontPayload(font, 1000, false, false, "_serif"), "font");
    m.tag(kTagDefineFont2, font);
    Check(AppendUrlButton(tags, 1004, 1001, 1002, 1003, Rect{5375, 5700, 7999, 5999}, 1000, 187, Rgba{255, 255, 0, 255},
                          Rgba{255, 0, 0, 255}, "http://www.example.com/"),
          "button");
    m.raw(tags);
    Check(PlaceObject2Payload(place, false, true, depth, nullptr, nullptr, 1004), "place");
    m.tag(kTagPlaceObject2, place);
}

void JpegShape(Movie& m, int bitmapId, int shapeId, const Bytes& jpeg, int w, int h) {
    Bytes payload;
    Check(DefineBitsJpeg2Payload(payload, bitmapId, jpeg), "jpeg");
    m.tag(kTagDefineBitsJpeg2, payload);
    Check(JpegShapePayload(payload, shapeId, w, h, bitmapId), "jpeg shape");
    m.tag(kTagDefineShape3, payload);
}

struct Flake {
    float x, y, dx, dy;
};

// One step of flake n: move, restart at the top at a random x when it leaves the stage, place it.
Bytes FlakeProgram(int n, const Flake& f, float limitX, float limitY) {
    const std::string x = "x" + std::to_string(n), y = "y" + std::to_string(n), s = "snow" + std::to_string(n);
    Actions a;
    // clang-format off
    a.str(x).op(0x4C).op(0x1C).num(f.dx).op(0x0A).op(0x4C).num(0.0f).op(0x0F).branchIf(18)
        .op(0x4C).num(limitX).op(0x0F).op(0x12).branchIf(13).op(0x1D)
        .str(y).op(0x4C).op(0x1C).num(f.dy).op(0x0A).op(0x4C).num(limitY).op(0x0F).op(0x12)
        .branchIf(2).op(0x1D).jump(9)
        .op(0x17).op(0x17).str(x).num(limitX).op(0x30).op(0x1D).str(y).integer(0).op(0x1D)
        .str(s).integer(0).str(x).op(0x1C).op(0x23)
        .str(s).integer(1).str(y).op(0x1C).op(0x23);
    // clang-format on
    return a.payload();
}

// Flakes 1 and 2 fall straight down slowly enough not to reach the bottom for several seconds;
// flake 3 drifts off the left edge within a second and restarts at the top.
const Flake kFlakes[] = {{300, 20, 0, 2}, {340, 100, 0, 1}, {60, 250, -4, 1}};

// A disc one pixel across whose top-left corner is the shape's origin.
void Disc(Movie& m, int id, const Rgba& colour) {
    FillStyle fill;
    fill.colour = colour;
    std::vector<ShapeRecord> disc(6);
    disc[0].type = ShapeRecordType::StyleChange;
    disc[0].changes = kStyleMoveTo | kStyleFill1;
    disc[0].x = 10;
    disc[0].fill1 = 1;
    const int32_t curves[4][4] = {{10, 0, 0, 10}, {0, 10, -10, 0}, {-10, 0, 0, -10}, {0, -10, 10, 0}};
    for (int i = 0; i < 4; ++i) {
        disc[1 + i].type = ShapeRecordType::Curved;
        disc[1 + i].x = curves[i][0];
        disc[1 + i].y = curves[i][1];
        disc[1 + i].anchorX = curves[i][2];
        disc[1 + i].anchorY = curves[i][3];
    }
    Bytes payload;
    Check(DefineShape3Payload(payload, id, Rect{0, 0, 19, 19}, {fill}, {}, disc), "disc");
    m.tag(kTagDefineShape3, payload);
}

void Scene(const std::string& dir) {
    Movie m(20, 3);
    Bytes payload;
    Check(SetBackgroundColorPayload(payload, 0, 0, 0), "background");
    m.tag(kTagSetBackgroundColor, payload);
    LinkButton(m, 1000);
    const uint8_t blue[3] = {0, 90, 200}, green[3] = {0, 160, 60};
    JpegShape(m, 1, 2, swftest::MakeSplitJpeg(200, 150, blue, green), 200, 150);
    Check(PlaceObject2Payload(payload, false, true, 1, nullptr, nullptr, 2), "place");
    m.tag(kTagPlaceObject2, payload);

    // The flakes: discs one pixel across, drawn 16 pixels wide by their placement. The third,
    // which leaves the stage and comes back at a random place, is cyan to tell it apart.
    Disc(m, 3, Rgba{255, 255, 255, 180});
    Disc(m, 4, Rgba{120, 255, 255, 255});

    const float size = 16;
    for (int i = 0; i < 3; ++i) {
        Bytes inner;
        Check(PlaceObject2Payload(inner, false, true, 100, nullptr, nullptr, i == 2 ? 4 : 3), "inner place");
        Check(DefineSpritePayload(payload, 100 + i, 1,
                                  {{kTagPlaceObject2, inner.data(), inner.size()}, {kTagShowFrame, nullptr, 0}}),
              "sprite");
        m.tag(kTagDefineSprite, payload);
        Matrix place;
        place.hasScale = true;
        place.scaleX = place.scaleY = static_cast<int32_t>(size * 65536);
        place.translateX = static_cast<int32_t>(20 * kFlakes[i].x);
        place.translateY = static_cast<int32_t>(20 * kFlakes[i].y);
        const std::string name = "snow" + std::to_string(i + 1);
        Check(PlaceObject2Payload(payload, false, true, i + 2, &place, name.c_str(), 100 + i), "place");
        m.tag(kTagPlaceObject2, payload);
        Actions start;
        const std::string x = "x" + std::to_string(i + 1), y = "y" + std::to_string(i + 1);
        start.str(x).num(kFlakes[i].x).op(0x1D).str(y).num(kFlakes[i].y).op(0x1D);
        m.tag(kTagDoAction, start.payload());
    }
    m.tag(kTagShowFrame, {});
    for (int i = 0; i < 3; ++i)
        m.tag(kTagDoAction, FlakeProgram(i + 1, kFlakes[i], kWidth - size, kHeight - size));
    m.tag(kTagShowFrame, {});
    Actions loop;
    loop.gotoFrame(1).op(0x06);
    m.tag(kTagDoAction, loop.payload());
    m.tag(kTagShowFrame, {});

    const std::string path = dir + "/scene.swf";
    m.save(path);
    Check(CompressMovieFile(path.c_str(), vm::files::StdFileOps()) == CompressResult::Compressed, "compress");
}

void Loop(const std::string& dir) {
    const uint8_t colours[5][3] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {230, 230, 30}, {220, 30, 220}};
    Movie m(4, 5);
    Bytes payload;
    Check(SetBackgroundColorPayload(payload, 0, 0, 0), "background");
    m.tag(kTagSetBackgroundColor, payload);
    LinkButton(m, 4);
    for (int k = 0; k < 5; ++k)
        JpegShape(m, k + 1, 100 + k, swftest::MakeJpeg(kWidth, kHeight, colours[k][0], colours[k][1], colours[k][2]),
                  kWidth, kHeight);
    for (int k = 0; k < 5; ++k) {
        Check(PlaceObject2Payload(payload, false, true, 1, nullptr, nullptr, 100 + k), "place");
        m.tag(kTagPlaceObject2, payload);
        m.tag(kTagShowFrame, {});
        Check(RemoveObject2Payload(payload, 1), "remove");
        m.tag(kTagRemoveObject2, payload);
    }
    m.save(dir + "/loop.swf");
}

void Large(const std::string& dir) {
    const int width = 4000, height = 3000;
    Movie m(20, 1, width, height);
    Bytes payload;
    Check(SetBackgroundColorPayload(payload, 0, 0, 0), "background");
    m.tag(kTagSetBackgroundColor, payload);
    const uint8_t blue[3] = {0, 90, 200}, green[3] = {0, 160, 60};
    JpegShape(m, 1, 2, swftest::MakeSplitJpeg(width, height, blue, green), width, height);
    Check(PlaceObject2Payload(payload, false, true, 1, nullptr, nullptr, 2), "place");
    m.tag(kTagPlaceObject2, payload);
    m.tag(kTagShowFrame, {});
    const std::string path = dir + "/large.swf";
    m.save(path);
    Check(CompressMovieFile(path.c_str(), vm::files::StdFileOps()) == CompressResult::Compressed, "compress");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        Scene(argv[1]);
        Loop(argv[1]);
        Large(argv[1]);
    } catch (const Failure& f) {
        std::fprintf(stderr, "player_movies: could not encode the %s\n", f.what);
        return 1;
    }
    return 0;
}
