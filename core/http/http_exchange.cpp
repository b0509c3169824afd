#include "http/http_exchange.h"

#include <cstring>
#include <vector>

namespace vm::http {

const char kErrorSending[] = "Error sending request";
const char kErrorRetrieving[] = "Error retrieving data";

namespace {

const char kContentLength[] = "Content-Length:";
const size_t kContentLengthSize = sizeof kContentLength - 1;

bool HasControlCharacter(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The status code after the first space, read as atoi would but without overflow; -1 when there
// are no digits.
long StatusCode(const std::string& header, size_t space) {
    size_t at = space + 1;
    while (at < header.size() && IsBlank(header[at]))
        ++at;
    if (at >= header.size() || !IsDigit(header[at]))
        return -1;
    long code = 0;
    for (; at < header.size() && IsDigit(header[at]) && code < 100000; ++at)
        code = code * 10 + (header[at] - '0');
    return code;
}

// "path: text", with the text after the status line's first space up to its line end, cut so the
// whole fits the status text room.
FetchResult StatusFailure(const std::string& path, const std::string& header, size_t space) {
    size_t lineEnd = header.find("\r\n", space + 1);
    if (lineEnd == std::string::npos)
        lineEnd = header.size();
    std::string message = path + ": " + header.substr(space + 1, lineEnd - space - 1);
    if (message.size() > kStatusTextRoom - 1)
        message.resize(kStatusTextRoom - 1);
    return Failure(message);
}

// The value of one Content-Length header starting at `at`: digits between optional blanks and the
// line end. -1 when it is not such a number or above the body limit.
int64_t ContentLengthValue(const std::string& header, size_t at) {
    while (at < header.size() && IsBlank(header[at]))
        ++at;
    int64_t value = 0;
    size_t digits = 0;
    for (; at < header.size() && IsDigit(header[at]); ++at, ++digits) {
        value = value * 10 + (header[at] - '0');
        if (value > kMaxBodyLength)
            return -1;
    }
    while (at < header.size() && IsBlank(header[at]))
        ++at;
    bool atLineEnd = at == header.size() || header[at] == '\r';
    return digits > 0 && atLineEnd ? value : -1;
}

// The announced body length, from the Content-Length lines of the header (case as written, at the
// start of a line). -1 when missing, malformed, too large, or given twice with different values.
int64_t AnnouncedLength(const std::string& header) {
    int64_t length = -1;
    for (size_t at = header.find(kContentLength); at != std::string::npos; at = header.find(kContentLength, at + 1)) {
        if (at < 2 || header.compare(at - 2, 2, "\r\n") != 0)
            continue;
        int64_t value = ContentLengthValue(header, at + kContentLengthSize);
        if (value < 0 || (length >= 0 && value != length))
            return -1;
        length = value;
    }
    return length;
}

bool SendRequest(const Connection& connection, const std::string& path, const std::string& host) {
    if (HasControlCharacter(path) || HasControlCharacter(host))
        return false;
    std::string request = "GET /" + path + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    if (request.size() > kRequestRoom - 1)
        return false;
    return connection.send(connection.context, request.data(), static_cast<int>(request.size()));
}

// Reads until `body` holds `length` bytes; false when the stream ends or fails first.
bool ReceiveBody(const Connection& connection, std::string& body, size_t length) {
    std::vector<char> block(kReceiveBlock);
    while (body.size() < length) {
        int received = connection.receive(connection.context, block.data(), kReceiveBlock);
        if (received <= 0)
            return false;
        body.append(block.data(),
                    static_cast<size_t>(received) <= length - body.size() ? received : length - body.size());
    }
    return true;
}

}  // namespace

FetchResult Failure(const std::string& message) {
    FetchResult result;
    result.text = message;
    return result;
}

FetchResult Exchange(const Connection& connection, const std::string& path, const std::string& host) {
    if (!SendRequest(connection, path, host))
        return Failure(kErrorSending);

    std::vector<char> block(kReceiveBlock);
    int received = connection.receive(connection.context, block.data(), kReceiveBlock);
    if (received <= 0)
        return Failure(kErrorRetrieving);
    std::string first(block.data(), received);

    size_t headerEnd = first.find("\r\n\r\n");
    std::string header = first.substr(0, headerEnd);
    if (header.find('\0') != std::string::npos)
        return Failure(kErrorRetrieving);

    size_t space = header.find(' ');
    if (space == std::string::npos)
        return Failure(kErrorRetrieving);
    if (StatusCode(header, space) != 200)
        return StatusFailure(path, header, space);

    int64_t length = AnnouncedLength(header);
    if (length < 0 || headerEnd == std::string::npos)
        return Failure(kErrorRetrieving);

    FetchResult result;
    result.text.reserve(static_cast<size_t>(length));
    result.text.assign(first, headerEnd + 4, static_cast<size_t>(length));
    if (!ReceiveBody(connection, result.text, static_cast<size_t>(length)))
        return Failure(kErrorRetrieving);
    result.length = static_cast<int32_t>(length);
    return result;
}

}  // namespace vm::http
