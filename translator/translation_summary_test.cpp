/*
 * Checks the result lines built from hand-made summaries, alone and as a batch, and the warnings
 * built from message counts. No translation runs here.
 */
#include "translator/translation_summary.h"

#include <gtest/gtest.h>

#include "format/model_messages.h"

TEST(TranslationSummary, OneTranslationAndABatch) {
  const TranslationSummary clean{true, "C:\\A.DXF", true, 812, {}};
  const TranslationSummary lossy{true, "C:\\B.PL2", true, 30169, {"131 entities not stored: the drawing store is full",
                                                                   "MLINE: 2, XLINE: 1 not translated"}};
  // The warning is there to prove that a failed translation does not show it.
  const TranslationSummary failed{true, "C:\\C.PL2", false, 0, {"ignored"}};
  EXPECT_EQ(translation_summary_text(clean), "C:\\A.DXF: 812 entities written");
  EXPECT_EQ(translation_summary_text(lossy),
            "C:\\B.PL2: 30169 entities written; 131 entities not stored: the drawing store is full; "
            "MLINE: 2, XLINE: 1 not translated");
  EXPECT_EQ(translation_summary_text(failed), "C:\\C.PL2 was not written");
  EXPECT_EQ(translation_summary_text(TranslationSummary{}), "");  // cancelled

  BatchSummary batch;
  EXPECT_EQ(batch_summary_text(batch), "");
  // Four translations, three of them written. The clean one is added twice and gives no note, so
  // the notes are the lossy and the failed one, in the order added.
  for (const TranslationSummary* summary : {&clean, &lossy, &failed, &clean}) add_to_batch_summary(batch, *summary);
  // This one has ran false, so the total below stays at 4.
  add_to_batch_summary(batch, TranslationSummary{});
  EXPECT_EQ(batch_summary_text(batch), "3 of 4 files written; " + translation_summary_text(lossy) + "; " +
                                           translation_summary_text(failed));
}

TEST(TranslationSummary, TheStoresCountsAreTheShellFormsWarnings) {
  using namespace model_message;
  MessageCounts counts;
  counts[ENTITY_REFUSED] = 131;
  counts[COORDINATES_ZEROED] = 2;
  // A noted message carries a text and a line number besides its kind. Both appear in the warning:
  // 30 as the number of bytes, 11 as the line.
  counts.note({END_MARK_BEFORE_END, "30", 11});
  counts[TEXTS_PASSED_OVER] = 3;
  EXPECT_EQ(translation_warnings(counts),
            (std::vector<std::string>{"131 entities not stored: the drawing store is full",
                                      "2 coordinates beyond single precision or not finite stored as 0",
                                      "line 11: the file ends at a 0x1A mark; 30 bytes after it were not read",
                                      "3 texts not written: their size is 0 or not a finite number"}));
}
