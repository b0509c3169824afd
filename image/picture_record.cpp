/*
 * Creates, inspects and frees BMP records, each backed by a 24-bit GDI DIB section and kept in one
 * heap block with its header. NewPicture marks a record by pointing its reserved field at itself,
 * and DeletePicture frees only records carrying that mark. RecordStore lets a decoder allocate one
 * record's pixels and either frees them or hands the record over through Keep.
 */
#include "picture_record.h"

#include <cstring>
#include <new>

namespace vm::image {
namespace {

// The header lives next to the record so its pointer stays valid as long as the record.
struct Record {
    // The BMP is the first member, so a BMP* of ours can be cast back to its Record in
    // DeletePicture.
    BMP bmp;
    BITMAPINFOHEADER header;
};

BITMAPINFOHEADER HeaderFor(int32_t width, int32_t height) {
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;  // positive: rows bottom-up
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(picture::RowStride(width) * static_cast<uint64_t>(height));
    return h;
}

bool IsOurs(const BMP* bmp) {
    // The self-pointer mark tells records from NewPicture apart from foreign ones; DeletePicture
    // clears it.
    return bmp && bmp->reserved == bmp;
}

}  // namespace

BMP* NewPicture(int32_t width, int32_t height) {
    // The size budget is checked before any allocation.
    if (!picture::FitsBudget(width, height))
        return nullptr;
    Record* record = new (std::nothrow) Record();
    if (!record)
        return nullptr;
    record->header = HeaderFor(width, height);
    BITMAPINFO info = {};
    info.bmiHeader = record->header;
    void* bits = nullptr;
    // A DIB section's memory starts zeroed, padding included.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A bitmap without bits is deleted, and the record goes with it.
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        delete record;
        return nullptr;
    }
    SetBitmapDimensionEx(bitmap, width, height, nullptr);
    record->bmp.bitmap = bitmap;
    record->bmp.reserved = &record->bmp;  // marks the record as one of ours for FreeBMP
    record->bmp.header = &record->header;
    record->bmp.pixels = static_cast<uint8_t*>(bits);
    return &record->bmp;
}

uint8_t* RecordStore::Allocate(int32_t width, int32_t height, size_t stride) {
    // Refuses a second picture, and any stride other than the DIB's row stride for that width.
    if (record_ || stride != picture::RowStride(width))
        return nullptr;  // one picture per store, in the rows a DIB has
    record_ = NewPicture(width, height);
    return record_ ? record_->pixels : nullptr;
}

void RecordStore::Free(uint8_t* pixels) {
    // After Keep the caller owns the record, so the store no longer frees it. Only pixels of the
    // store's own record are freed.
    if (record_ && !kept_ && pixels == record_->pixels) {
        DeletePicture(record_);
        record_ = nullptr;
    }
}

BMP* RecordStore::Keep(const picture::Picture& made) {
    // `made` must start at the record's own pixels to be handed over.
    if (!record_ || made.empty() || made.Row(0) != record_->pixels)
        return nullptr;
    kept_ = true;
    return record_;
}

bool PixelsOf(const BMP* bmp, picture::View& out) {
    if (!bmp || !bmp->header || !bmp->pixels)
        return false;
    const BITMAPINFOHEADER& h = *bmp->header;
    if (h.biBitCount != 24 || h.biCompression != BI_RGB || !picture::FitsBudget(h.biWidth, h.biHeight))
        return false;
    // Flushes GDI's batched drawing so the pixels are current before they are read directly.
    GdiFlush();
    out.pixels = bmp->pixels;
    out.width = h.biWidth;
    out.height = h.biHeight;
    out.stride = static_cast<size_t>(picture::RowStride(h.biWidth));
    return true;
}

void DeletePicture(BMP* bmp) {
    if (!IsOurs(bmp))
        return;
    Record* record = reinterpret_cast<Record*>(bmp);
    if (record->bmp.bitmap)
        DeleteObject(record->bmp.bitmap);
    // Clears the mark before freeing, so a stale pointer to this record no longer passes IsOurs
    // through it.
    record->bmp.reserved = nullptr;
    delete record;
}

}  // namespace vm::image
