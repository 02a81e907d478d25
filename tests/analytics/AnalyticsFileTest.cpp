// The analytics file keeps its disk use bounded and is never anything but a regular file.
#include "analytics/JsonLinesAnalyticsSink.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "support/FifoPeer.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;

// A fixed clock for the sink, so that the events of a test differ only in their parameters.
std::chrono::system_clock::time_point Epoch() {
    return std::chrono::system_clock::time_point{};
}

// Every line of the file is one whole event.
int WholeLines(const fs::path& file) {
    std::istringstream in(engine::files::ReadText(file));
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        // EXPECT is needed here because the ASSERT macros return without a value, which a function
        // returning int does not allow. A broken line is therefore reported and still counted.
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        ++lines;
    }
    return lines;
}

TEST(AnalyticsFileTest, FileIsRotatedOnceItWouldPassItsSizeSoTwoFilesHoldTheLatestEvents) {
    const testing::TempFolder temp;
    const fs::path file = temp.Path() / JsonLinesAnalyticsSink::FileName;
    const fs::path rotated = file.string() + ".1";
    JsonLinesAnalyticsSink sink(file, Epoch);
    // Each written line is longer than its padding alone, so dividing by 200 below gives more
    // events than three full files need.
    const std::string padding(200, 'p');
    // Enough events to fill the file more than three times over.
    const int events = static_cast<int>(3 * JsonLinesAnalyticsSink::MaxFileSize / 200) + 10;
    for (int i = 0; i < events; ++i) {
        sink.CustomEvent("level_finished", {{"level_id", i}, {"padding", padding}});
        // Checked after every event, since a file that grew too large for a moment would go
        // unnoticed at the end.
        ASSERT_LE(fs::file_size(file), JsonLinesAnalyticsSink::MaxFileSize) << i;
    }
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_LE(fs::file_size(rotated), JsonLinesAnalyticsSink::MaxFileSize);
    // A file is rotated when the next line no longer fits, so it must be well filled by then; half
    // is a loose lower bound.
    EXPECT_GT(fs::file_size(rotated), JsonLinesAnalyticsSink::MaxFileSize / 2);
    // The newest event is the last line of the current file; nothing was cut in two.
    const std::string text = engine::files::ReadText(file);
    // The comma ends the number, so that an id such as 12 is not found inside 123.
    EXPECT_NE(text.find("\"level_id\":" + std::to_string(events - 1) + ","), std::string::npos);
    EXPECT_GT(WholeLines(file) + WholeLines(rotated), 0);
}

TEST(AnalyticsFileTest, APipeOrLinkInTheFilesPlaceIsReportedAndNeverWrittenTo) {
    const testing::TempFolder temp;
    {
        const fs::path file = temp.Path() / "pipe.jsonl";
        const engine::ScopedLogCapture log;
        {
            // With a reader at the other end, opening the pipe for writing would succeed without
            // waiting. The refusal must therefore come from the check of the file type.
            const testing::FifoPeer peer(file, testing::FifoPeer::End::Reader);
            JsonLinesAnalyticsSink sink(file, Epoch);
            sink.CustomEvent("a", {});
        }
        EXPECT_TRUE(log.Contains("it is not a regular file", engine::LogLevel::Error));
    }
    {
        const fs::path file = temp.Path() / "link.jsonl";
        const fs::path target = temp.Path() / "elsewhere.txt";
        engine::files::WriteTextAtomic(target, "kept");
        // The link leads to a regular file, so a check that followed links would let it through.
        fs::create_symlink(target, file);
        const engine::ScopedLogCapture log;
        JsonLinesAnalyticsSink sink(file, Epoch);
        sink.CustomEvent("a", {});
        EXPECT_TRUE(log.Contains("it is not a regular file", engine::LogLevel::Error));
        EXPECT_EQ(engine::files::ReadText(target), "kept");
    }
}

} // namespace
} // namespace tarvelle
