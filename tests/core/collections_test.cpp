/*
 * Covers the core helpers: a growable list that recycles its arrays through a shared pool,
 * sequence functions, a small state machine and an asset that wraps a curve. The list tests
 * compare element addresses and capacities to see which array a list received, so the order in
 * which lists grow and release matters. The state machine test is one long run in which each step
 * builds on the state left by the one before.
 */
#include "core/collections/better_list.h"
#include "core/collections/sequences.h"
#include "core/gameplay/animation_curve_asset.h"
#include "core/gameplay/lite_sm.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace testing;

using CollectionsTest = test::EngineTest;

/// What a walk of it yields, in order.
template <class Range>
auto Collect(const Range& range) {
  // The element type is taken from what the iterator yields, stripped of reference and const, so
  // the items are copies that stay valid after the range changes.
  std::vector<std::decay_t<decltype(*range.begin())>> items;
  for (const auto& item : range) items.push_back(item);
  return items;
}

std::vector<int> Items(const BetterList<int>& list) { return Collect(list); }

TEST_F(CollectionsTest, ListsGrowByDoublingAndShareTheirSpareArrays) {
  BetterList<int> first;
  first.Add(0);
  EXPECT_EQ(first.Capacity(), 32);
  // Kept only to compare addresses later. Adding the 33rd item moves the list to an array of 64
  // and hands this one to the pool.
  const int* small = &first[0];
  for (int i = 1; i < 33; ++i) first.Add(i);
  EXPECT_EQ(first.Capacity(), 64);
  EXPECT_EQ(Items(first).back(), 32);

  BetterList<int> second;
  second.Add(1);
  EXPECT_EQ(&second[0], small) << "the outgrown array is taken from the pool";

  BetterList<int> ranged;
  const std::vector<int> hundred(100, 7);
  ranged.AddRange(hundred, 100);
  // The capacities for ranges here fit twice the needed count, rounded down to a multiple of 64:
  // 100 gives 200 and so 192, and 1000 gives 2000 and so 1984.
  EXPECT_EQ(ranged.Capacity(), 192);

  BetterList<int> large;
  large.Reserve(1000);
  ASSERT_EQ(large.Capacity(), 1984);
  // The long array is released before the 64, so the next request shows that the shortest fitting
  // spare is chosen and not the one that was released first.
  large.Release();
  first.Release();  // now the 64 goes spare too, and is the shortest
  BetterList<int> taker;
  taker.AddRange(hundred, 33);
  EXPECT_EQ(taker.Capacity(), 64);
  // The arrays of 32, 192 and 64 are still held by other lists, which leaves the 1984 even for a
  // mere 33 items.
  BetterList<int> next;
  next.AddRange(hundred, 33);
  EXPECT_EQ(next.Capacity(), 1984) << "the only spare of at least 33 slots";
}

TEST_F(CollectionsTest, TrimmingGivesTheListsOwnArray) {
  BetterList<std::string> list;
  for (const char* word : {"a", "b", "c", "d", "e"}) list.Add(word);
  list.Trim();
  EXPECT_EQ(list.Capacity(), 5);
  std::vector<std::string>& array = list.ToArray();
  // ToArray() hands out the list's own storage and not a copy, so writes through the reference
  // would change the list.
  EXPECT_EQ(&array[0], &list[0]);
  EXPECT_THAT(array, ElementsAre("a", "b", "c", "d", "e"));

  BetterList<std::string> empty;
  EXPECT_TRUE(empty.ToArray().empty());
  // Popping an empty list gives a default value and does not throw.
  EXPECT_EQ(empty.Pop(), "");
  empty.Add("x");
  empty.Clear();
  empty.Trim();
  EXPECT_EQ(empty.Capacity(), 0);
}

TEST_F(CollectionsTest, SparesOfOddLengthsGoAfterLongIdleness) {
  const std::vector<int> many(150, 1);
  BetterList<int> odd;
  odd.AddRange(many, 100);
  ASSERT_EQ(odd.Capacity(), 192);
  odd.Release();
  // One frame past the idle limit, so a spare that may be dropped is gone by now.
  Step(BufferPool<int>::kIdleFrames + 1);
  BetterList<int> probe;
  // 150 items would have fitted into the 192, so getting 256 shows that the spare was no longer
  // there.
  probe.AddRange(many, 150);
  EXPECT_EQ(probe.Capacity(), 256) << "the idle 192 is gone, so a new array is made";

  Restart();
  BetterList<int> even;
  even.Reserve(150);
  ASSERT_EQ(even.Capacity(), 256);
  const int* kept = &even[0];
  even.Release();
  Step(BufferPool<int>::kIdleFrames + 1);
  BetterList<int> taker;
  // A new array for 100 items would have 192 slots. The matching address shows that the kept 256
  // was handed out instead.
  taker.AddRange(many, 100);
  EXPECT_EQ(&taker[0], kept) << "a power of two stays";
}

TEST_F(CollectionsTest, InsertingRemovingAndSorting) {
  BetterList<int> list;
  for (const int i : {1, 2, 3}) list.Add(i);
  list.Insert(0, 0);
  list.Insert(list.Size(), 4);
  // An index outside the list appends instead of failing, so 5 lands at the end. RemoveAt() with
  // the index just past the end likewise changes nothing.
  list.Insert(-5, 5);
  EXPECT_THAT(Items(list), ElementsAre(0, 1, 2, 3, 4, 5));
  list.RemoveAt(list.Size());
  EXPECT_TRUE(list.Remove(3));
  EXPECT_FALSE(list.Remove(9));
  EXPECT_EQ(list.IndexOf(4), 3);
  const std::vector<int> extra = {7, 8, 9};
  // The arguments are the place in the list, the first source index, the source and the count.
  // Five items are asked for, but only 8 and 9 remain from index 1, so two go in.
  list.InsertRange(1, 1, extra, 5);
  EXPECT_THAT(Items(list), ElementsAre(0, 8, 9, 1, 2, 4, 5));
  // Unlike an excessive count, a source start beyond the three items throws, and so does a place
  // beyond the end of the list. Neither call alters the list, as the size check shows.
  EXPECT_THROW(list.InsertRange(0, 4, extra, 1), kiln::Error);
  EXPECT_THROW(list.InsertRange(99, 0, extra, 1), kiln::Error);
  EXPECT_EQ(list.Size(), 7);

  BetterList<std::pair<int, char>> pairs;
  for (const auto& pair : std::vector<std::pair<int, char>>{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}) pairs.Add(pair);
  // The comparison returns a negative, zero or positive number. Pairs with equal numbers keep the
  // order in which they were added, so 'b' stays before 'd' and 'a' before 'c'.
  pairs.Sort([](const auto& left, const auto& right) { return left.first - right.first; });
  EXPECT_THAT(Collect(pairs), ElementsAre(Pair(1, 'b'), Pair(1, 'd'), Pair(2, 'a'), Pair(2, 'c')));
}

TEST_F(CollectionsTest, SequenceHelpers) {
  const std::vector<std::string> words = {"a1", "b1", "a2"};
  const Extensions::DistinctBy distinct(words, [](const std::string& word) { return word[0]; });
  EXPECT_THAT(Collect(distinct), ElementsAre("a1", "b1"));
  // A second walk gives the same items, so the keys already seen are not carried over from the
  // first.
  EXPECT_THAT(Collect(distinct), ElementsAre("a1", "b1"));
  EXPECT_EQ(Extensions::GetRandom(std::vector<std::string>()), "");
  EXPECT_EQ(Extensions::GetRandom(words).size(), 2u);
  const std::vector<int>* none = nullptr;
  EXPECT_TRUE(Extensions::IsEmpty(none));
  EXPECT_FALSE(Extensions::IsNotEmpty(none));
  EXPECT_TRUE(Extensions::IsNotEmpty(words));
}

TEST_F(CollectionsTest, StatesChangeAtTheNextStep) {
  LiteSM machine;
  std::vector<std::string> heard;
  const auto note = [&](const char* what) {
    return [&heard, what](std::shared_ptr<LiteState> state) { heard.push_back(state->Name + " " + what); };
  };
  const auto a = machine.Add("A", note("enter"), note("update"), note("exit"));
  machine.Add("B", note("enter"), nullptr, nullptr);
  EXPECT_THROW(machine.Add("A", nullptr, nullptr, nullptr), kiln::Error);

  machine.SetNextState("A");
  machine.Update(0.1f);
  EXPECT_EQ(machine.CurState(), a);
  // The step that enters a state does not also update it, so time and loop count stay at 0 until
  // the next one.
  EXPECT_EQ(std::tuple(a->LastState, a->TickTime, a->LoopTimes), std::tuple("None", 0.0f, 0));
  machine.Update(0.1f);
  EXPECT_EQ(std::tuple(a->TickTime, a->LoopTimes), std::tuple(0.1f, 1));

  machine.SetNextState("B");
  machine.SetNextState("A");
  EXPECT_EQ(machine.NextState(), "None") << "asking for the current state cancels";
  machine.StateLocked = true;
  machine.SetNextState("B");
  EXPECT_EQ(machine.NextState(), "None");
  machine.StateLocked = false;
  // The lock blocks requests made while it is on, not the carrying out of one accepted earlier.
  machine.SetNextState("B");
  machine.StateLocked = true;
  machine.Update(0.1f);
  EXPECT_EQ(machine.CurState()->Name, "B") << "a pending change survives the lock";
  EXPECT_EQ(machine.CurState()->LastState, "A");
  machine.StateLocked = false;

  // Unlike a change to another state, "None" drops the current state at once, without waiting for
  // Update().
  machine.SetNextState("None");
  EXPECT_EQ(machine.CurState(), nullptr);
  machine.Update(0.1f);
  // A has one update only, because the step that switched to B ran A's exit in its place. B adds
  // no further entries, having been given null handlers for update and exit.
  EXPECT_THAT(heard, ElementsAre("A enter", "A update", "A exit", "B enter"));

  // An unknown name is accepted here and throws only when Update() tries to enter it. Clear() does
  // not withdraw the request either.
  machine.SetNextState("C");
  EXPECT_THROW(machine.Update(0.1f), kiln::Error);
  machine.Clear();
  EXPECT_EQ(machine.NextState(), "C");

  // Reading an unset parameter returns the given fallback, or a zero or null value where none is
  // given.
  EXPECT_EQ(machine.GetIntParam("x", 7), 7);
  machine.SetIntParam("x", 3);
  EXPECT_EQ(machine.GetIntParam("x", 7), 3);
  EXPECT_EQ(machine.GetFloatParam("x"), 0);
  EXPECT_EQ(machine.GetVec3Param("v"), kiln::Vector3());
  EXPECT_FALSE(machine.GetGameObjParam("o"));
  EXPECT_EQ(machine.SetStringParam("s", "t"), "t");
}

TEST_F(CollectionsTest, ACurveAssetStandsForItsCurve) {
  const auto none = AnimationCurveAsset::ToCurve(nullptr);
  ASSERT_TRUE(none);
  EXPECT_NE(none, AnimationCurveAsset::ToCurve(nullptr)) << "a fresh line each time";
  EXPECT_FLOAT_EQ(none->Evaluate(0.25f), 0.25f);
  const auto asset = AnimationCurveAsset::FromCurve(none);
  // The asset holds the very curve it was made from, so changes to that curve would show through
  // the asset as well.
  EXPECT_EQ(AnimationCurveAsset::ToCurve(asset), none);
  asset->name = "Bounce";
  EXPECT_EQ(asset->ToString(), "Bounce");
  EXPECT_EQ(asset->As(&kiln::ClassOf<kiln::Curve>()).As<std::shared_ptr<kiln::Curve>>(), none);
}

}  // namespace
}  // namespace plumwick
