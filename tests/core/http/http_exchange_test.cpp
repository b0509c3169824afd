// The reply handling against scripted servers: each reply arrives in the blocks a test gives, then
// the stream ends (or fails).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/http_exchange.h"

using namespace vm::http;

namespace {

// A scripted server for one exchange. It records what is sent and hands out the blocks in order,
// splitting any block that is larger than the receive.
struct Script {
    std::vector<std::string> blocks;  // what the receives return, in order
    bool failAtEnd = false;           // after the blocks: an error instead of a close
    bool sendFails = false;
    // Every byte passed to send is kept here, even when the send then reports failure.
    std::string sent;
    size_t next = 0;
    // Counts every call, including the final one that returns 0 or -1.
    size_t receives = 0;
};

// Appends the bytes first and only then reports the scripted success or failure.
bool ScriptSend(void* context, const char* bytes, int length) {
    auto* script = static_cast<Script*>(context);
    script->sent.append(bytes, length);
    return !script->sendFails;
}

int ScriptReceive(void* context, char* buffer, int capacity) {
    auto* script = static_cast<Script*>(context);
    ++script->receives;
    // Once every block is used up, it returns 0 as a normal close, or -1 as an error when
    // failAtEnd is set.
    if (script->next == script->blocks.size())
        return script->failAtEnd ? -1 : 0;
    // A block larger than the receive comes in parts, as from a socket.
    std::string& block = script->blocks[script->next];
    // For example, a 10-byte block with a capacity of 4 comes back as 4, 4 and 2 bytes over three
    // calls, and next advances only after the third.
    size_t count = block.size() < static_cast<size_t>(capacity) ? block.size() : capacity;
    block.copy(buffer, count);
    block.erase(0, count);
    if (block.empty())
        ++script->next;
    return static_cast<int>(count);
}

// Binds the script as the connection's context and runs one exchange against host update.example.
FetchResult RunScript(Script& script, const std::string& path = "list.7") {
    Connection connection{&script, ScriptSend, ScriptReceive};
    return Exchange(connection, path, "update.example");
}

// A fresh script whose stream closes normally after the given blocks.
FetchResult Reply(std::vector<std::string> blocks, const std::string& path = "list.7") {
    Script script;
    script.blocks = std::move(blocks);
    return RunScript(script, path);
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";

TEST(HttpExchange, SendsOneBareGetWithTheHost) {
    Script script;
    script.blocks = {kOk + "Content-Length: 2\r\n\r\nhi"};
    FetchResult result = RunScript(script, "download/Plugins/snow.dll.3");
    // The path gets a leading slash, and Host is the only header sent.
    EXPECT_EQ(script.sent, "GET /download/Plugins/snow.dll.3 HTTP/1.1\r\nHost: update.example\r\n\r\n");
    EXPECT_EQ(result.length, 2);
    EXPECT_EQ(result.text, "hi");
    EXPECT_EQ(script.receives, 1u) << "a body that came with the header needs no second receive";
}

TEST(HttpExchange, BodyIsGatheredAcrossReceivesAndCutAtTheAnnouncedLength) {
    std::string big(5000, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    // The body arrives in pieces of 100 + 2000 + 2000 + 900 = 5000 bytes. The text after the
    // 5000th byte is dropped.
    FetchResult result = Reply({kOk + "Content-Length: 5000\r\n\r\n" + big.substr(0, 100), big.substr(100, 2000),
                                big.substr(2100, 2000), big.substr(4100) + "TRAILING"});
    EXPECT_EQ(result.length, 5000);
    EXPECT_EQ(result.text, big);

    // Bytes beyond Content-Length are discarded even when they arrive in the same receive as the
    // header.
    result = Reply({kOk + "Content-Length: 3\r\n\r\nabcdef"});
    EXPECT_EQ(result.length, 3);
    EXPECT_EQ(result.text, "abc");

    // The value is read without a space after the colon, and another header may come before it.
    result = Reply({kOk + "Server: x\r\nContent-Length:7\r\n\r\n", std::string("a\0b\r\nc\n", 7)});
    EXPECT_EQ(result.length, 7) << "a body may hold any byte";
    EXPECT_EQ(result.text, std::string("a\0b\r\nc\n", 7));
}

TEST(HttpExchange, StatusOtherThan200IsThePathAndTheStatusText) {
    struct Case {
        std::string reply, expected;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", "list.7: 404 Not Found"},
        {"HTTP/1.1 301 Moved Permanently\r\nLocation: http://x/\r\n\r\n", "list.7: 301 Moved Permanently"},
        {"HTTP/1.1 503 Busy", "list.7: 503 Busy"},  // no line end at all
        {"HTTP/1.1 abc\r\n\r\n", "list.7: abc"},
        {"HTTP/1.1 2000 OK\r\nContent-Length: 1\r\n\r\nx", "list.7: 2000 OK"},
        {"HTTP/1.1 99999999999999999999200 X\r\n\r\n", "list.7: 99999999999999999999200 X"},
        {"HTTP/1.1 %s%n%x\r\n\r\n", "list.7: %s%n%x"},  // shown as it is, never a format
    };
    for (const Case& c : cases) {
        FetchResult result = Reply({c.reply});
        // Any status other than 200 gives length 0 and the text "path: status text", whatever the
        // status code looks like.
        EXPECT_EQ(result.length, 0) << c.reply;
        EXPECT_EQ(result.text, c.expected) << c.reply;
    }
}

TEST(HttpExchange, AnOverlongStatusTextIsCutToItsRoom) {
    FetchResult result = Reply({"HTTP/1.1 500 " + std::string(2000, 'E')});
    EXPECT_EQ(result.length, 0);
    // The room includes a terminating byte, so the text holds at most kStatusTextRoom - 1
    // characters.
    ASSERT_EQ(result.text.size(), static_cast<size_t>(kStatusTextRoom - 1));
    EXPECT_EQ(result.text.substr(0, 12), "list.7: 500 ");
    // "list.7: 500 " and 1012 letters fill the room's 1024 bytes: one too many with the end.
    result = Reply({"HTTP/1.1 500 " + std::string(1012, 'E')});
    EXPECT_EQ(result.text.size(), static_cast<size_t>(kStatusTextRoom - 1));
}

TEST(HttpExchange, ABodyOfTheLargestLengthIsTakenWhole) {
    std::vector<std::string> blocks = {kOk + "Content-Length: " + std::to_string(kMaxBodyLength) + "\r\n\r\n"};
    // The header block is followed by kMaxBodyLength / kReceiveBlock blocks of 'b', each of
    // kReceiveBlock bytes. The test expects this to supply exactly kMaxBodyLength bytes.
    blocks.resize(1 + kMaxBodyLength / kReceiveBlock, std::string(kReceiveBlock, 'b'));
    FetchResult result = Reply(std::move(blocks));
    EXPECT_EQ(result.length, kMaxBodyLength);
    EXPECT_EQ(result.text.size(), static_cast<size_t>(kMaxBodyLength));
}

TEST(HttpExchange, MalformedRepliesAreErrorRetrievingData) {
    const std::string end = "\r\n\r\nbody";
    std::vector<std::vector<std::string>> replies = {
        {},                                 // closed without a word
        {"HTTP/1.1"},                       // no space
        {kOk + "\r\nbody"},                 // no Content-Length
        {kOk + "content-length: 4" + end},  // another letter case
        {kOk + "Transfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n"},
        {kOk + "Content-Length: 4\r\n"},              // header never ends
        {kOk + "Content-Length: 4\r\n", "\r\nbody"},  // header split across receives
        {kOk + "X: " + std::string(2040, 'x'), "\r\nContent-Length: 1\r\n\r\nb"},
        {kOk + "Content-Length: -4" + end},
        {kOk + "Content-Length: 12abc" + end},
        {kOk + "Content-Length: 4294967300" + end},  // wraps to 4 in 32 bits
        {kOk + "Content-Length: 99999999999999999999999" + end},
        {kOk + "Content-Length: 1000000000" + end},  // beyond any download
        {kOk + "Content-Length:" + end},
        {kOk + "Content-Length: 4\r\nContent-Length: 5" + end},             // two different lengths
        {kOk + "Content-Length: 9\r\nContent-Length: 4" + end},             // the later one fitting the body
        {kOk + "X-Content-Length: 4" + end},                                // not the header itself
        {std::string("HTTP/1.1 200 OK\r\n\0Content-Length: 4", 35) + end},  // a NUL in the header
        {std::string("HTTP/1.1\0 200 OK\r\nContent-Length: 4", 35) + end},
        {kOk + "Content-Length: 10" + end},  // closed before the length
        {kOk + "Content-Length: 10" + end, "more"},
    };
    // Every case must give length 0 with kErrorRetrieving as the text. The headers that finish
    // only in a later receive fail the same way as a header that never ends.
    for (auto& blocks : replies) {
        FetchResult result = Reply(blocks);
        // Each failure message shows the first block, or nothing for the reply that sent no
        // blocks.
        EXPECT_EQ(result.length, 0) << (blocks.empty() ? "" : blocks[0]);
        EXPECT_EQ(result.text, kErrorRetrieving) << (blocks.empty() ? "" : blocks[0]);
    }
}

TEST(HttpExchange, AReceiveErrorDiscardsThePartialBody) {
    Script script;
    // Only 3 of the 10 announced bytes arrive before the receive error, and they are not returned.
    script.blocks = {kOk + "Content-Length: 10\r\n\r\nabc"};
    script.failAtEnd = true;
    FetchResult result = RunScript(script);
    EXPECT_EQ(result.length, 0);
    EXPECT_EQ(result.text, kErrorRetrieving);
}

TEST(HttpExchange, RepeatedEqualLengthsAndAnEmptyBodyAreAccepted) {
    // A repeated Content-Length is accepted when its value is equal, even with extra blanks around
    // it.
    FetchResult result = Reply({kOk + "Content-Length: 2\r\nContent-Length:  2 \r\n\r\nok"});
    EXPECT_EQ(result.length, 2);
    EXPECT_EQ(result.text, "ok");

    result = Reply({kOk + "Content-Length: 0\r\n\r\n"});
    EXPECT_EQ(result.length, 0) << "an empty body reads as an empty message";
    EXPECT_EQ(result.text, "");
}

TEST(HttpExchange, ARequestThatCannotGoOutIsErrorSendingRequest) {
    // Paths holding CR LF or a NUL, and over-long paths, are refused before anything reaches send.
    for (const std::string& path : {std::string("list.1\r\nX: y"), std::string("a\0b", 3), std::string(300, 'p')}) {
        Script script;
        FetchResult result = RunScript(script, path);
        EXPECT_EQ(result.text, kErrorSending);
        EXPECT_EQ(script.sent, "") << "nothing is sent";
    }
    // The request, "GET /", the path, " HTTP/1.1", the host line and the blank line, in 259 bytes
    // and its end: a path of 219 bytes fits, 220 do not.
    for (size_t length : {219, 220}) {
        Script script;
        FetchResult result = RunScript(script, std::string(length, 'p'));
        EXPECT_EQ(result.text == kErrorSending, length == 220) << length;
        // The 259 bytes are: "GET /" (5), the path (219), " HTTP/1.1\r\n" (11), "Host:
        // update.example\r\n" (22) and "\r\n" (2).
        EXPECT_EQ(script.sent.size(), length == 220 ? 0u : 259u) << length;
    }
    Script script;
    script.sendFails = true;
    // The request is handed over, but the failed send turns the result into kErrorSending.
    EXPECT_EQ(RunScript(script).text, kErrorSending);

    // A space in the path is not escaped. It is sent as given and appears the same way in the
    // status text.
    FetchResult result = Reply({"HTTP/1.1 400 Bad Request\r\n\r\n"}, "a b");
    EXPECT_EQ(result.text, "a b: 400 Bad Request") << "a blank goes out as it is";
}

}  // namespace
