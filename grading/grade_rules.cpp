#include "grading/grade_rules.h"

#include <optional>
#include <string>

#include "grading/field_number.h"
#include "grading/field_numbers.h"

namespace mb {
namespace {

constexpr int16_t kAverageCol = 65;
constexpr int16_t kRowAverageCol = 73;
constexpr int16_t kPooledRow = 10;
constexpr int16_t kPeriod4FirstRow = 20;

// The sum and the number of non-empty fields of one row of ten scores.
struct ScoreRow {
  int16_t row_sum = 0;  // RowSum: added in floating point, then rounded
  int count = 0;
};

// The two rows of one period, with the period sum S and count N.
struct Period {
  ScoreRow first;
  ScoreRow second;
  // Wide, so that saturated row sums from a foreign file cannot overflow.
  long long sum = 0;
  long long count = 0;
};

ScoreRow ReadScoreRow(const RecordNumbers& numbers, int first_field) {
  ScoreRow row;
  double sum = 0.0;
  for (int score = first_field; score < first_field + field::kScoresPerRow; ++score) {
    sum += numbers.number[static_cast<size_t>(score)];
    // Only the empty text is a missing score; blanks are a present 0.
    if (numbers.filled[static_cast<size_t>(score)]) {
      ++row.count;
    }
  }
  row.row_sum = RoundToInt16(sum);
  return row;
}

Period ReadPeriod(const RecordNumbers& record, int period) {
  Period p;
  const int first_field = field::kFirstScore + (period - 1) * field::kScoresPerPeriod;
  p.first = ReadScoreRow(record, first_field);
  p.second = ReadScoreRow(record, first_field + field::kScoresPerRow);
  p.sum = static_cast<long long>(p.first.row_sum) + p.second.row_sum;
  p.count = static_cast<long long>(p.first.count) + p.second.count;
  return p;
}

// A count of 0 means no scores at all: the average is then 0, never a division by zero.
int16_t Average(long long sum, long long count) {
  if (count == 0) {
    count = 1;
  }
  return RoundToInt16(static_cast<double>(sum) / static_cast<double>(count));
}

// The integer sum of weight-times-average products, as a percentage, rounded.
int16_t Weighted(long long sum_of_products) {
  return RoundToInt16(static_cast<double>(sum_of_products) / 100.0);
}

int16_t PeriodAverageRow(int period) {
  return static_cast<int16_t>(4 * period + 6);
}

void Write(GradeEvaluation& e, int16_t row, int16_t col, int16_t value) {
  e.writes[FieldIndex(e.write_count++)] = ResultWrite{row, col, value};
}

// One part of the final average; `count` is the number of scores behind its average.
void AddPart(GradeEvaluation& e, long long weight, int16_t average, long long count,
             uint8_t periods) {
  e.parts[static_cast<size_t>(e.part_count++)] = FinalPart{weight, average, count > 0, periods};
}

// The final average weighs its parts; a rule that takes one average whole gives it the weight
// 100, so that the same sum serves every rule. The weights in play must total exactly 100 where
// the rule tests them (`total`), or the pass is WeightsRejected.
void Finish(GradeEvaluation& e, std::optional<long long> total) {
  if (total && *total != 100) {
    e.rejected = true;
    e.part_count = 0;
    return;
  }
  long long sum_of_products = 0;
  for (int i = 0; i < e.part_count; ++i) {
    const FinalPart& part = e.parts[static_cast<size_t>(i)];
    sum_of_products += part.weight * part.average;
  }
  e.final_average = Weighted(sum_of_products);
}

constexpr uint8_t kPeriods12 = 0b0011;
constexpr uint8_t kPeriods123 = 0b0111;
constexpr uint8_t kAllPeriods = 0b1111;

uint8_t PeriodBit(int k) {
  return static_cast<uint8_t>(1U << static_cast<unsigned>(k));
}

// Periods 1 to 3 pooled, and period 4 split into its two rows.
void EvaluateCustom(GradeEvaluation& e, const Weights& w, int16_t p123, long long p123_count,
                    const Period& period4) {
  e.rule = FinalRule::kCustomRows;
  e.clears_field88 = true;
  Write(e, kPooledRow, kAverageCol, p123);
  const long long total = static_cast<long long>(w.w1) + w.w2 + w.w3;
  if (total != 100) {
    e.rejected = true;
    return;
  }
  const int16_t r1 = Average(period4.first.row_sum, period4.first.count);
  Write(e, kPeriod4FirstRow, kRowAverageCol, r1);
  const int16_t r2 = Average(period4.second.row_sum, period4.second.count);
  Write(e, PeriodAverageRow(4), kRowAverageCol, r2);
  AddPart(e, w.w1, p123, p123_count, kPeriods123);
  AddPart(e, w.w2, r1, period4.first.count, kPeriod4FirstRowBit);
  AddPart(e, w.w3, r2, period4.second.count, kPeriod4SecondRowBit);
  Finish(e, total);
}

}  // namespace

std::string FormatResultNumber(long long value) {
  // Through unsigned, so that the most negative value keeps its digits.
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(magnitude);
  text += ' ';
  return text;
}

GradeEvaluation EvaluateGrades(const GradeRecord& record) {
  return EvaluateGrades(NumbersOf(record));
}

GradeEvaluation EvaluateGrades(const RecordNumbers& record) {
  GradeEvaluation e;
  const Weights w = ReadWeights(record);
  e.layout = ClassifyLayout(w, record.custom ? "Custom" : "");
  const WeightLayout layout = e.layout;

  Period p[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = ReadPeriod(record, k + 1);
    e.scored_fields += static_cast<int>(p[k].count);
  }
  // Every average is formed whatever the layout, so that no case below can ever read one that
  // was left out (negative weights from a foreign file reach cases the layout does not expect).
  int16_t a[4];
  for (int k = 0; k < 4; ++k) {
    a[k] = Average(p[k].sum, p[k].count);
  }
  const long long n12 = p[0].count + p[1].count;
  const long long n123 = n12 + p[2].count;
  const int16_t p12 = Average(p[0].sum + p[1].sum, n12);
  const int16_t p123 = Average(p[0].sum + p[1].sum + p[2].sum, n123);

  // The averages the layout shows, in the order the periods are read.
  if (layout == WeightLayout::kFourPeriods) {
    Write(e, PeriodAverageRow(1), kAverageCol, a[0]);
  }
  if (layout == WeightLayout::kPooled12) {
    Write(e, kPooledRow, kAverageCol, p12);
  } else if (layout == WeightLayout::kFourPeriods) {
    Write(e, PeriodAverageRow(2), kAverageCol, a[1]);
  }
  if (layout == WeightLayout::kCustom) {
    EvaluateCustom(e, w, p123, n123, p[3]);
    return e;
  }
  if (layout == WeightLayout::kPooled123) {
    Write(e, kPooledRow, kAverageCol, p123);
  } else if (layout == WeightLayout::kPooled12 || layout == WeightLayout::kFourPeriods) {
    Write(e, PeriodAverageRow(3), kAverageCol, a[2]);
  }
  if (layout != WeightLayout::kUnweighted) {
    Write(e, PeriodAverageRow(4), kAverageCol, a[3]);
  }

  // The final average: the first rule of kFinalRules whose weights match. Weights stay signed;
  // products and totals are wide.
  const long long w1 = w.w1;
  const long long w2 = w.w2;
  const long long w3 = w.w3;
  const long long w4 = w.w4;
  const bool pooled = w1 != 0 && w2 == w1;
  const int nonzero = (w1 != 0) + (w2 != 0) + (w3 != 0) + (w4 != 0);
  const long long all = w1 + w2 + w3 + w4;
  if (nonzero == 0) {
    e.rule = FinalRule::kNoWeights;
    AddPart(e, 100, Average(p[0].sum + p[1].sum + p[2].sum + p[3].sum, e.scored_fields),
            e.scored_fields, kAllPeriods);
    Finish(e, std::nullopt);
  } else if (pooled && w3 == w1 && w4 == 0) {
    e.rule = FinalRule::kFirstThreeEqualPooled;
    AddPart(e, 100, p123, n123, kPeriods123);
    Finish(e, std::nullopt);
  } else if (pooled && w1 <= 33 && w3 == w1 && w4 != 0) {
    e.rule = FinalRule::kFirstThreeEqualPooledWithFourth;
    AddPart(e, w1 + w2 + w3, p123, n123, kPeriods123);
    AddPart(e, w4, a[3], p[3].count, PeriodBit(3));
    Finish(e, all);
  } else if (pooled && w1 <= 50 && (w3 != 0 || w4 != 0)) {
    // Cases 4 to 6: the pool of periods 1 and 2, with period 3, period 4 or both.
    e.rule = w3 != 0 && w4 != 0 ? FinalRule::kFirstTwoEqualPooledWithThirdAndFourth
             : w3 != 0          ? FinalRule::kFirstTwoEqualPooledWithThird
                                : FinalRule::kFirstTwoEqualPooledWithFourth;
    AddPart(e, w1 + w2, p12, n12, kPeriods12);
    if (w3 != 0) {
      AddPart(e, w3, a[2], p[2].count, PeriodBit(2));
    }
    if (w4 != 0) {
      AddPart(e, w4, a[3], p[3].count, PeriodBit(3));
    }
    Finish(e, all);
  } else if (pooled && w1 <= 50) {
    e.rule = FinalRule::kFirstTwoEqualPooledAlone;
    AddPart(e, 100, p12, n12, kPeriods12);
    Finish(e, std::nullopt);
    Write(e, kPooledRow, kAverageCol, p12);
  } else if (nonzero == 1) {
    e.rule = FinalRule::kOneWeight;
    const int k = w1 != 0 ? 0 : w2 != 0 ? 1 : w3 != 0 ? 2 : 3;
    AddPart(e, 100, a[k], p[k].count, PeriodBit(k));
    Finish(e, all);
  } else {
    e.rule = FinalRule::kEachPeriodWeighted;
    const long long weights[4] = {w1, w2, w3, w4};
    for (int k = 0; k < 4; ++k) {
      if (weights[k] != 0) {
        AddPart(e, weights[k], a[k], p[k].count, PeriodBit(k));
      }
    }
    Finish(e, all);
  }
  return e;
}

}  // namespace mb
