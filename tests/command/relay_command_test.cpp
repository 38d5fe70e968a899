// dtsdb relay: what its subcommands do, print and refuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "relay/copy_note.h"
#include "rtdb/backend.h"
#include "tests/support/command_runner.h"
#include "tests/support/nats_broker.h"

namespace dtsdb::tools {
namespace {

using dtsdb::test::NatsBroker;
using test::CommandResult;
using test::Contains;
using test::IsOneLine;
using test::Workplace;

/// A database rtdb:grid and a NATS server beside it.
class RelayCommand : public testing::Test {
 protected:
  RelayCommand() {
    here.CopyModel("m");
    std::filesystem::remove(here / "m/ANALOG.csv");
    Good("validate m -o rtdb:grid");
  }

  std::string Good(const std::string& arguments) const {
    const CommandResult result = here.Run(arguments.c_str());
    EXPECT_EQ(result.code, 0) << arguments << ": " << result.err;
    EXPECT_EQ(result.err, "") << arguments;
    return result.out;
  }
  /// The one line with which it must end.
  std::string Bad(const std::string& arguments, int code) const {
    const CommandResult result = here.Run(arguments.c_str());
    EXPECT_EQ(result.code, code) << arguments << ": " << result.err;
    EXPECT_EQ(result.out, "") << arguments;
    EXPECT_TRUE(IsOneLine(result.err)) << arguments << ": " << result.err;
    return result.err;
  }
  std::string Publish(const std::string& options = "") const {
    return Good("relay publish rtdb:grid --once --to " + broker.Url() + " " + options);
  }
  std::string Follow(const std::string& options = "") const {
    return Good("relay follow --once " + broker.Url() + " rtdb:copy --name grid " + options);
  }
  /// Makes rtdb:copy one of rtdb:grid.
  void MakeCopy() {
    broker.Start();
    Publish();
    Follow();
  }

  Workplace here;
  NatsBroker broker;
};

std::string WithoutTime(const std::string& line) { return line.substr(std::min(line.find(' ') + 1, line.size())); }

TEST_F(RelayCommand, PublishesAndFollowsOnce) {
  broker.Start();
  EXPECT_EQ(WithoutTime(Publish()), "begun anew: a snapshot of 58 rows\n");
  EXPECT_EQ(WithoutTime(Publish()), "goes on behind commit 0\n");
  EXPECT_EQ(WithoutTime(Follow()), "a snapshot of 58 rows, behind commit 0\n");
  EXPECT_EQ(Follow(), "");
  EXPECT_EQ(Good("diff rtdb:grid rtdb:copy"), "The models are the same.\n");
}

TEST_F(RelayCommand, WritesAnObjectALineForPrograms) {
  broker.Start();
  const auto sent = nlohmann::json::parse(Publish("--format json"));
  EXPECT_EQ(sent["event"], "epoch");
  EXPECT_EQ(sent["number"], 0);
  const auto followed = nlohmann::json::parse(Follow("--format json"));
  EXPECT_EQ(followed["event"], "snapshot");
  EXPECT_EQ(followed["rows"], sent["rows"]);
}

TEST_F(RelayCommand, PublishesUnderTheNameOfTheFileOrAnother) {
  broker.Start();
  Publish("--name other_one");
  EXPECT_NE(Good("relay follow --once " + broker.Url() + " rtdb:other_one"), "");
  EXPECT_NE(Good("relay follow --once " + broker.Url() + " rtdb:copy --name other_one"), "");
  EXPECT_EQ(Bad("relay publish rtdb:grid --once --to " + broker.Url() + " --name a.b", 2),
            "dtsdb: 'a.b': a name has letters, digits, - and _, at most 64; give one with --name\n");
}

TEST_F(RelayCommand, ShowsTheStatusOfACopy) {
  MakeCopy();
  const std::string text = Good("relay status rtdb:copy");
  EXPECT_EQ(text.rfind("A copy of " + broker.Url() + " grid, commit 0 of epoch ", 0), 0U) << text;
  EXPECT_TRUE(Contains(text, " seconds ago.\n")) << text;
  const auto object = nlohmann::json::parse(Good("relay status rtdb:copy --format json"));
  EXPECT_EQ(object["source"], broker.Url() + " grid");
  EXPECT_EQ(object["number"], 0);
  EXPECT_EQ(object["epoch"].get<std::string>().size(), 16U);
  EXPECT_GE(object["age"], 0.0);
  for (const char* time : {"changed", "as_of"}) EXPECT_TRUE(object[time].get<std::string>().ends_with("Z")) << object;
}

TEST_F(RelayCommand, ShowsTheStatusOfAStrangersCopyOnTwoLines) {
  relay::CopyNote note;
  note.epoch = 1;
  note.source = "\x1B[31ma\nb\xE2\x80\xAE";
  dbDatabase database(dbDatabase::dbCopyAccess);
  ASSERT_TRUE(database.open("grid", (here / "grid.fdb").c_str()));
  EXPECT_TRUE(database.setCopyNote(relay::EncodeNote(note)));
  database.commit();
  database.close();
  const std::string text = Good("relay status rtdb:grid");
  EXPECT_TRUE(text.starts_with("A copy of \\x1B[31ma\\nb\\u202E, commit 0 of epoch 0000000000000001.\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(nlohmann::json::parse(Good("relay status rtdb:grid --format json"))["source"], note.source);
}

TEST_F(RelayCommand, HasNoStatusOfWhatIsNoCopy) {
  EXPECT_EQ(Bad("relay status rtdb:grid", 1), "dtsdb: rtdb:grid is no copy\n");
  EXPECT_TRUE(Contains(Bad("relay status rtdb:none", 3), "none.fdb"));
  EXPECT_FALSE(here.Exists("none.fdb"));
  EXPECT_TRUE(Contains(Bad("relay status m", 2), "m is no realtime database; one is written rtdb:NAME"));
}

TEST_F(RelayCommand, ReleasesACopy) {
  MakeCopy();
  EXPECT_TRUE(Contains(Bad("validate m -o rtdb:copy", 3), "a copy of another database"));
  EXPECT_EQ(Good("relay release rtdb:copy"), "rtdb:copy is a database of its own now.\n");
  EXPECT_EQ(Bad("relay status rtdb:copy", 1), "dtsdb: rtdb:copy is no copy\n");
  EXPECT_EQ(Bad("relay release rtdb:copy", 1), "dtsdb: rtdb:copy is no copy\n");
  Good("validate m -o rtdb:copy");
  EXPECT_TRUE(Contains(Bad("relay follow --once " + broker.Url() + " rtdb:copy --name grid", 3), "name another file"));
  EXPECT_TRUE(Contains(Bad("relay release rtdb:none", 3), "none.fdb"));
  EXPECT_FALSE(here.Exists("none.fdb"));
}

TEST_F(RelayCommand, RefusesWhatIsNoServer) {
  for (const std::string& command : {std::string("relay publish rtdb:grid --to "), std::string("relay follow ")}) {
    const std::string copy = command.ends_with("follow ") ? " rtdb:copy" : "";
    EXPECT_EQ(Bad(command + "broker" + copy, 2),
              "dtsdb: 'broker' is no server; one is written nats://HOST[:PORT] or tls://HOST[:PORT]\n");
    EXPECT_FALSE(Contains(Bad(command + "http://user:secret@broker" + copy, 2), "secret"));
    EXPECT_TRUE(Contains(Bad(command + "nats://broker --tls-cert a.pem" + copy, 2), "--tls-key belong together"));
    Bad(command + "nats://broker --format xml" + copy, 2);
  }
  EXPECT_FALSE(here.Exists("copy.fdb"));
}

TEST_F(RelayCommand, RefusesWhatIsNoDatabase) {
  EXPECT_TRUE(Contains(Bad("relay publish m --to " + broker.Url(), 2), "m is no realtime database"));
  EXPECT_TRUE(Contains(Bad("relay publish rtdb:none --to " + broker.Url(), 3), "none.fdb"));
  EXPECT_TRUE(Contains(Bad("relay follow " + broker.Url() + " m", 2), "m is no realtime database"));
  EXPECT_TRUE(Contains(Bad("relay follow " + broker.Url() + " rtdb:grid", 3), "name another file"));
  EXPECT_FALSE(here.Exists("none.fdb"));
}

TEST_F(RelayCommand, RefusesOptionsOutOfTheirRange) {
  for (const std::string option : {"--interval 0", "--interval 60001", "--keep 3", "--keep x", "--unknown"}) {
    Bad("relay publish rtdb:grid --to nats://broker " + option, 2);
  }
  Bad("relay publish rtdb:grid", 2);
  Bad("relay follow nats://broker", 2);
  Bad("relay", 2);
}

}  // namespace
}  // namespace dtsdb::tools
