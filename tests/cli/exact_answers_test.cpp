#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"

// The answers the command line adds to the window's search, as a user checks them by hand:
// exact in the decimals typed and listed.
namespace brelune::testing_cli {
namespace {

TEST(ExactAnswers, ReadAsComputedByHand) {
  const std::string nearest_e12 = "Valeur\t\u00C9cart\n";
  ExpectRuns({
      // Six pairs make exactly 1 ms: one value, 0.00%, in loop order; then four at exactly
      // 1.02 ms, in loop order too.
      {{"search", "1m", "--a", "E12.lst", "--a-units", "k:M", "--b", "E6.lst", "--b-units", "p:u",
        "--closest", "10", "--format", "tsv"},
       0,
       "Resultat\tVal A\tVal B\t-\u00C9cart-\n"
       "1m\t1k\t1\u00B5\t0.00%\n1m\t10k\t100n\t0.00%\n1m\t100k\t10n\t0.00%\n"
       "1m\t1M\t1n\t0.00%\n1m\t10M\t100p\t0.00%\n1m\t100M\t10p\t0.00%\n"
       "1.02m\t1.5k\t680n\t+2.00%\n1.02m\t6.8k\t150n\t+2.00%\n1.02m\t15k\t68n\t+2.00%\n"
       "1.02m\t68k\t15n\t+2.00%\n",
       ""},
      // Exact hits under p, n, µ and m are one row at 0.00%.
      {{"nearest", "100n", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "100n\t0.00%\n",
       ""},
      {{"nearest", "1u", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "1\u00B5\t0.00%\n",
       ""},
      {{"nearest", "33m", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "33m\t0.00%\n",
       ""},
      {{"nearest", "2.2p", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "2.2p\t0.00%\n",
       ""},
      // 8.45 + 1.07k = 1078.45 exactly: 7.845 % rounds half away to 7.85.
      {{"search", "1k", "--operation", "sum", "--a", "E96.lst", "--a-units", "1", "--a-values",
        "8.45", "--b", "E96.lst", "--b-units", "k", "--b-values", "1.07", "--deviation", "--format",
        "tsv"},
       0,
       "-Resultat-\tVal A\tVal B\t\u00C9cart\n1.08k\t8.45\t1.07k\t+7.85%\n",
       ""},
      // 6.2 against 6.4 is -3.125 % under any prefix.
      {{"nearest", "6.4", "--series", "E24.lst", "--units", "1", "--format", "tsv"},
       0,
       nearest_e12 + "6.2\t-3.13%\n6.8\t+6.25%\n",
       ""},
      {{"nearest", "6.4n", "--series", "E24.lst", "--units", "n", "--format", "tsv"},
       0,
       nearest_e12 + "6.2n\t-3.13%\n6.8n\t+6.25%\n",
       ""},
      // 1.58 x 4.75 = 7.505 exactly shows 7.51; the plain search shows what the window shows.
      {{"search", "7.5", "--a", "E96.lst", "--a-units", "1", "--a-values", "1.58", "--b", "E96.lst",
        "--b-units", "1", "--b-values", "4.75", "--deviation", "--format", "tsv"},
       0,
       "-Resultat-\tVal A\tVal B\t\u00C9cart\n7.51\t1.58\t4.75\t+0.07%\n",
       ""},
      {{"search", "7.5", "--a", "E96.lst", "--a-units", "1", "--a-values", "1.58", "--b", "E96.lst",
        "--b-units", "1", "--b-values", "4.75", "--format", "tsv"},
       0,
       "-Resultat-\tVal A\tVal B\n7.5\t1.58\t4.75\n",
       ""},
      // Without --tolerance, --closest ranks the whole space.
      {{"search", "1k", "--closest", "1", "--format", "tsv"},
       0,
       "Resultat\tVal A\tVal B\t-\u00C9cart-\n1M\t1k\t1k\t+99900.00%\n",
       ""},
      // With it, the window |R - V| <= T % of |V|, edges included: 1.02 ms lies 2 % away.
      {{"search", "1m", "--a", "E12.lst", "--a-units", "k:M", "--b", "E6.lst", "--b-units", "p:u",
        "--closest", "10", "--tolerance", "1.99", "--format", "tsv"},
       0,
       "Resultat\tVal A\tVal B\t-\u00C9cart-\n"
       "1m\t1k\t1\u00B5\t0.00%\n1m\t10k\t100n\t0.00%\n1m\t100k\t10n\t0.00%\n"
       "1m\t1M\t1n\t0.00%\n1m\t10M\t100p\t0.00%\n1m\t100M\t10p\t0.00%\n",
       ""},
      {{"search",    "1m",  "--a",         "E12.lst",   "--a-units", "k",          "--a-values",
        "1.5",       "--b", "E6.lst",      "--b-units", "n",         "--b-values", "680",
        "--closest", "1",   "--tolerance", "2",         "--format",  "tsv"},
       0,
       "Resultat\tVal A\tVal B\t-\u00C9cart-\n1.02m\t1.5k\t680n\t+2.00%\n",
       ""},
      // A deviation beyond 10^15 % is written short.
      {{"nearest", "1e-4950", "--series", "E12.lst", "--units", "p", "--format", "tsv"},
       0,
       nearest_e12 + "1p\t+1.00E4940%\n",
       ""},
      // Values as engineers write them.
      {{"nearest", "2R2", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "2.2\t0.00%\n",
       ""},
      {{"nearest", "0R47", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "470m\t0.00%\n",
       ""},
      {{"nearest", "1M5", "--series", "E24.lst", "--format", "tsv"},
       0,
       nearest_e12 + "1.5M\t0.00%\n",
       ""},
      {{"nearest", "10K", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "10k\t0.00%\n",
       ""},
      {{"nearest", "4.7k\u03A9", "--series", "E12.lst", "--format", "tsv"},
       0,
       nearest_e12 + "4.7k\t0.00%\n",
       ""},
      {{"search", "4k9", "--operation", "sum", "--a-values", "2.2", "--b-values", "2.7",
        "--tolerance", "1", "--format", "tsv"},
       0,
       "-Resultat-\tVal A\tVal B\n4.9k\t2.2k\t2.7k\n",
       ""},
  });
}

// More than 1000 matches: the first 1000 in loop order, a notice, the total in json.
TEST(ExactAnswers, PlainSearchSaysWhatItCut) {
  const std::vector<std::string> wide = {"search",    "1",   "--a",         "E192.lst",
                                         "--a-units", "p:M", "--b",         "E192.lst",
                                         "--b-units", "p:M", "--tolerance", "1"};
  const std::string notice =
      "Attention : 4501 paires trouv\u00E9es ; seules les 1000 premi\u00E8res, dans l'ordre "
      "de la recherche, sont affich\u00E9es (--closest N donne les N plus proches).\n";
  auto json = wide;
  json.insert(json.end(), {"--format", "json"});
  const auto run = RunCli(json);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, notice);
  EXPECT_NE(run.out.find("\"count\": 1000,\n  \"met\": 4501,\n  \"cut\": true,"),
            std::string::npos);
  auto tsv = wide;
  tsv.insert(tsv.end(), {"--format", "tsv", "--tolerance", "0"});
  const auto few = RunCli(tsv);
  EXPECT_EQ(few.status, 0);
  EXPECT_EQ(few.err, "");
}

}  // namespace
}  // namespace brelune::testing_cli
