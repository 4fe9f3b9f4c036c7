/*
 * Pins the threat tables and the scores computed from them. The table tests check rules that hold
 * for each row, such as ranges, unique names and keys that resolve, and then compare chosen texts
 * and counts word for word. The scoring tests use the real tables as input, so their expected
 * totals and rankings change when a likelihood, impact or defense list in the tables changes.
 * Profiles are addressed by target number 0 to 5, in the same order in all the expected arrays.
 * defense_by_key() and names_of() turn table rows into something easy to compare.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "threat/scoring.hpp"
#include "threat/tables.hpp"

namespace {

using namespace qm::threat;

// The views point at the names in the attack rows and copy no text, so they stay valid only as
// long as those rows do. The order of the input is kept, which the ranking tests depend on.
std::vector<std::string_view> names_of(const std::vector<const Attack*>& attacks) {
    std::vector<std::string_view> names;
    for (const Attack* a : attacks) names.push_back(a->name);
    return names;
}

// Linear search that returns a pointer into DEFENSES, or null for an unknown key. The first match
// wins; the table test below requires keys to be unique, so there is no second one.
const Defense* defense_by_key(std::string_view key) {
    for (const Defense& d : DEFENSES)
        if (d.key == key) return &d;
    return nullptr;
}

TEST(ThreatTables, InvariantsHoldForEveryRow) {
    // Collects the defense keys used by the attacks of all profiles. It has to be filled
    // completely before the loop over DEFENSES, which uses it to find defenses that no attack
    // names.
    std::set<std::string_view> named_defenses;
    for (const ThreatProfile& p : PROFILES) {
        const std::string where(TARGET_LABELS[p.target]);
        // An ASSERT, because back() further down needs a list that is not empty.
        ASSERT_EQ(p.attacks.size(), 10u) << where;
        EXPECT_TRUE(p.assets.size() == 5 || p.assets.size() == 6) << where;
        EXPECT_FALSE(p.description.empty()) << where;
        // Created anew for each profile, so a name must be unique within its profile only. The
        // quantum row, for one, appears in all of them.
        std::set<std::string_view> names;
        for (const Attack& a : p.attacks) {
            const std::string row = where + ": " + std::string(a.name);
            EXPECT_TRUE(names.insert(a.name).second) << row << " is not unique";
            EXPECT_GE(a.likelihood, 1) << row;
            EXPECT_LE(a.likelihood, 5) << row;
            EXPECT_GE(a.impact, 1) << row;
            EXPECT_LE(a.impact, 5) << row;
            // Only an upper limit: an attack may list no technique at all, and a later test names
            // the rows that do so. Defenses, in contrast, need at least two.
            EXPECT_LE(a.techniques.size(), 5u) << row;
            EXPECT_GE(a.defenses.size(), 2u) << row;
            EXPECT_LE(a.defenses.size(), 5u) << row;
            EXPECT_FALSE(a.description.empty()) << row;
            // The rule runs one way. A row in the AiDriven category must carry the flag, but a
            // flagged row may belong to another category, such as a deepfake filed under fraud.
            if (a.category == AttackCategory::AiDriven) {
                EXPECT_TRUE(a.ai_driven) << row;
            }
            for (std::string_view id : a.techniques)
                EXPECT_TRUE(is_technique_id(id) || is_atlas_technique_id(id)) << row << " " << id;
            // defenses_for_attack() leaves out keys it cannot find, so a misspelled key shows up
            // as a result shorter than the key list.
            EXPECT_EQ(defenses_for_attack(a).size(), a.defenses.size()) << row << ": a key does not resolve";
            named_defenses.insert(a.defenses.begin(), a.defenses.end());
        }
        // The quantum row must stay last in each profile; later tests reach it through
        // attacks.back().
        EXPECT_EQ(p.attacks.back().name, "Harvest now, decrypt later (quantum)") << where;
        EXPECT_EQ(p.attacks.back().category, AttackCategory::CryptoQuantum) << where;
    }
    std::set<std::string_view> keys, titles;
    for (const Defense& d : DEFENSES) {
        EXPECT_TRUE(keys.insert(d.key).second) << d.key;
        EXPECT_TRUE(titles.insert(d.title).second) << d.title;
        EXPECT_TRUE(named_defenses.count(d.key)) << d.key << " is named by no attack";
        // The text has to contain a colon and a space, as in "Ransomware and destructive attacks:
        // you can restore without paying."
        EXPECT_NE(d.stops.find(": "), std::string_view::npos) << d.key;
        EXPECT_GE(d.standards.size(), 2u) << d.key;
        EXPECT_LE(d.standards.size(), 5u) << d.key;
    }
}

// The texts the program quotes word for word: profiles, telling attack rows and defense rows.
TEST(ThreatTables, QuotedTextsAreExact) {
    struct ProfileText {
        std::string_view description;
        std::vector<std::string_view> assets;
    };
    // Rows stand in target order, since the loop below uses the same index for this array and for
    // PROFILES.
    const ProfileText profiles[6] = {
        {"Online/mobile banking, call center, payment rails and core banking systems.",
         {"Customer accounts and balances", "Payment systems (wires, cards, instant payments)",
          "Customer identity data (KYC records)", "Signing and PIN keys in HSMs", "Long-lived confidential traffic",
          "Trust & regulatory standing"}},
        {"Online store: web front-end, checkout, customer accounts, payment integration.",
         {"Customer accounts and stored payment methods", "Checkout page and card data in transit",
          "Customer PII and order history", "Inventory, pricing and promotions", "Site availability (revenue per minute)"}},
        {"A personal or work laptop: files, browser sessions, saved passwords, developer tools.",
         {"Local files and documents", "Browser sessions and saved passwords", "SSH/API keys and source code",
          "Device integrity (boot chain, OS)", "Backups"}},
        {"A smartphone: your phone number, messaging, authenticator apps, banking apps, photos.",
         {"Phone number (SMS codes, account recovery)", "Messages, photos and contacts", "Authenticator / passkey store",
          "Banking and payment apps", "Location and microphone"}},
        {"A mailbox (personal or corporate): the key to password resets and business conversations.",
         {"Mailbox contents and attachments", "Account recovery for every other service",
          "Your domain's reputation (sender trust)", "Payment instructions in business email",
          "AI assistants with access to mail"}},
        {"AI agents & LLM apps: copilots, support bots, coding agents and autonomous agents that read data and call tools.",
         {"System prompts & instructions", "Tool / API credentials held by the agent", "Connected data stores & RAG corpora",
          "Model weights & fine-tunes", "User conversations & PII", "Agent action logs"}},
    };
    for (std::uint8_t t = 0; t < 6; ++t) {
        // The stored target number must equal the row's position, because lookups by index and
        // labels by target would otherwise speak of different profiles.
        EXPECT_EQ(PROFILES[t].target, t);
        EXPECT_EQ(PROFILES[t].description, profiles[t].description) << int(t);
        // Compared as whole vectors, so a missing, extra or moved asset fails as well as a changed
        // word. The cast to int prints the index as a number; a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(std::vector<std::string_view>(PROFILES[t].assets.begin(), PROFILES[t].assets.end()), profiles[t].assets)
            << int(t);
    }

    struct DescriptionText {
        std::uint8_t target;
        std::size_t row;  // from 1
        std::string_view text;
    };
    // Rows count from 1, so {0, 10} is attacks[9], the last row of the first profile. Moving an
    // attack within its profile means changing the number here.
    const DescriptionText descriptions[] = {
        {0, 1, "LLMs write fluent, personalised lures in any language at massive scale, removing the typos that used to give "
               "phishing away. Targets online-banking logins and staff credentials."},
        {0, 10, "Adversaries record encrypted traffic and archives today, planning to break the RSA/ECDH key exchange once a "
                "large quantum computer exists. Bank data must stay secret for decades."},
        {1, 9, "Hidden instructions in product reviews or chat messages trick the AI assistant into leaking data, issuing "
               "refunds or giving false prices (MITRE ATLAS AML.T0051)."},
        {1, 10, "Recorded TLS traffic with customer PII could be decrypted later by a quantum computer; lower priority than "
                "for banks because most shop data loses value fast."},
        {3, 6, "Mercenary spyware compromises the phone via a message without any tap; rare but severe for journalists and "
               "executives (Lockdown Mode helps)."},
        {5, 1, "Hidden instructions in an email, web page, ticket or shared document are read by the agent, which then uses "
               "its own tools (send mail, fetch URL, write file) to leak data or act for the attacker (OWASP LLM01:2025 "
               "Prompt Injection)."},
    };
    for (const auto& d : descriptions)
        EXPECT_EQ(PROFILES[d.target].attacks[d.row - 1].description, d.text) << int(d.target) << " #" << d.row;

    struct DefenseText {
        std::string_view key, stops;
        std::vector<std::string_view> standards;
    };
    // Found by key and not by position, so moving these rows within DEFENSES leaves this test
    // unaffected.
    const DefenseText defenses[] = {
        {"passkeys",
         "Phishing and credential stuffing: the key is bound to the real site's origin and there is no password to steal "
         "or reuse.",
         {"FIDO2 / CTAP2", "W3C WebAuthn", "NIST SP 800-63B (AAL3 with hardware keys)"}},
        {"pq_tls",
         "Harvest-now-decrypt-later on traffic: session keys need both classical X25519 and ML-KEM to be broken.",
         {"TLS 1.3 (RFC 8446)", "X25519MLKEM768 hybrid key exchange", "FIPS 203 (ML-KEM)"}},
        {"oob_callback",
         "CEO fraud, BEC and deepfake calls: confirm via a known number or second approver, never via the request itself.",
         {"Call back on a number already on file", "Dual approval (four-eyes) for payee changes", "Pre-agreed code words"}},
        {"backups", "Ransomware and destructive attacks: you can restore without paying.",
         {"3 copies, 2 media, 1 offsite/offline", "Immutable (WORM) storage", "Regular restore tests"}},
        {"ai_guardrails", "Prompt injection: untrusted content cannot silently trigger tools, send data or change settings.",
         {"OWASP Top 10 for LLM Apps 2025 (LLM01, LLM02, LLM07)", "MITRE ATLAS", "Human confirmation for side-effects"}},
        {"model_provenance",
         "Malicious model weights and AI packages: verify who published a model, record what it was built from, and load "
         "weights in a format that cannot run code (safetensors, not pickle).",
         {"OWASP LLM03:2025 Supply Chain", "CycloneDX ML-BOM / SPDX 3.0 AI profile", "Sigstore signing + SLSA provenance",
          "safetensors instead of pickle"}},
        {"spend_caps",
         "Denial-of-wallet and runaway agent loops: per-user and per-key token budgets, step limits and hard monthly spend "
         "caps.",
         {"OWASP LLM10:2025 Unbounded Consumption", "MITRE ATLAS AML.T0034 (Cost Harvesting)",
          "Per-key budgets + billing alerts"}},
    };
    for (const auto& d : defenses) {
        const Defense* row = defense_by_key(d.key);
        // Stops before the null pointer would be used, which happens when a key is renamed in the
        // table but not here.
        ASSERT_NE(row, nullptr) << d.key;
        EXPECT_EQ(row->stops, d.stops) << d.key;
        EXPECT_EQ(std::vector<std::string_view>(row->standards.begin(), row->standards.end()), d.standards) << d.key;
    }
}

TEST(ThreatTables, StandardsCountsFollowTheTable) {
    // One count per row of DEFENSES, in table order: the first 3 belongs to "passkeys". A row
    // added, removed or moved there needs the same change here.
    const std::size_t expected[46] = {3, 4, 3, 3, 3, 3, 4, 5, 3, 3, 3, 2, 2, 3, 2, 3, 3, 3, 2, 4, 2, 2, 3,
                                      3, 2, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 3, 4, 3, 3};
    for (std::size_t i = 0; i < DEFENSES.size(); ++i)
        EXPECT_EQ(DEFENSES[i].standards.size(), expected[i]) << DEFENSES[i].key;
    EXPECT_EQ(DEFENSES.front().key, "passkeys");
    EXPECT_EQ(DEFENSES.back().key, "workload_identity");
}

TEST(ThreatTables, LookupsAndTellingRows) {
    // Comparing addresses shows that the lookup returns the table row itself and not a copy.
    EXPECT_EQ(&profile_by_index(4), &PROFILES[4]);
    // 5 is the last valid index; 6 and 255 are past the end and fall back to that same last row.
    for (std::uint8_t i : {5, 6, 255}) EXPECT_EQ(&profile_by_index(i), &PROFILES[5]) << int(i);

    std::set<std::string_view> without_techniques;
    for (const ThreatProfile& p : PROFILES)
        for (const Attack& a : p.attacks)
            if (a.techniques.empty()) without_techniques.insert(a.name);
    // The complete list of attacks without a technique, over all profiles. Giving one of them a
    // technique, or adding another row without any, fails here.
    EXPECT_EQ(without_techniques,
              (std::set<std::string_view>{"Synthetic identity loan & account fraud", "Lost or stolen laptop",
                                          "Malicious / side-loaded apps", "Zero-click spyware exploit"}));

    // The mailbox profile is the exception: its quantum row lists two techniques, while those of
    // the other five profiles list one each.
    const Attack& mail_quantum = PROFILES[4].attacks.back();
    ASSERT_EQ(mail_quantum.techniques.size(), 2u);
    EXPECT_EQ(mail_quantum.techniques[0], "T1040");
    EXPECT_EQ(mail_quantum.techniques[1], "T1114");
    for (int t : {0, 1, 2, 3, 5}) EXPECT_EQ(PROFILES[t].attacks.back().techniques.size(), 1u) << t;

    int bank_ai = 0;
    // The flag is a bool and adds 0 or 1, so the sum counts the flagged rows.
    for (const Attack& a : PROFILES[0].attacks) bank_ai += a.ai_driven;
    EXPECT_EQ(bank_ai, 5);
}

TEST(ThreatTables, DefensesForAttackKeepKeyOrderAndSkipUnknownKeys) {
    std::vector<std::string_view> titles;
    for (const Defense* d : defenses_for_attack(PROFILES[0].attacks[0])) titles.push_back(d->title);
    EXPECT_EQ(titles, (std::vector<std::string_view>{"Passkeys (FIDO2/WebAuthn)", "Phishing-resistant MFA",
                                                     "DMARC / DKIM / SPF + BIMI", "Email filtering + sandboxing",
                                                     "Security awareness + easy reporting"}));

    // The unknown key sits between two known ones, to show that it leaves no gap or null entry:
    // "backups" moves up to index 1 and the result has two elements.
    static constexpr std::string_view keys[] = {"edr", "no_such_defense", "backups"};
    const Attack probe{"probe", "test only", {}, keys, 1, 1, AttackCategory::Malware, false};
    const auto found = defenses_for_attack(probe);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->key, "edr");
    EXPECT_EQ(found[1]->key, "backups");
}

TEST(RiskScoring, LevelsAtBandEdges) {
    // Both sides of each boundary are covered: 4|5, 9|10 and 15|16. The bands are therefore Low 1
    // to 4, Medium 5 to 9, High 10 to 15 and Critical 16 to 25, where 25 is the largest product of
    // likelihood and impact, 5 × 5.
    const std::pair<int, const char*> cases[] = {{4, "Low"},   {5, "Medium"}, {9, "Medium"},   {10, "High"},
                                                 {15, "High"}, {16, "Critical"}, {25, "Critical"}, {1, "Low"}};
    for (auto [r, word] : cases) EXPECT_EQ(risk_level_word(risk_level(static_cast<std::uint8_t>(r))), word) << r;
}

TEST(RiskScoring, ProfileTotalsAndCategorySums) {
    const std::uint32_t totals[6] = {154, 142, 137, 117, 160, 146};
    for (std::uint8_t t = 0; t < 6; ++t) {
        EXPECT_EQ(profile_total_risk(t), totals[t]) << TARGET_LABELS[t];
        // The category sums must add up to the profile total. An attack left out of its category,
        // or counted in two, would break the equality.
        std::uint32_t sum = 0;
        for (std::uint32_t s : risk_by_category(t)) sum += s;
        EXPECT_EQ(sum, totals[t]) << TARGET_LABELS[t];
    }
    const auto bank = risk_by_category(0);
    // The result is indexed by the enum's numeric value. The bank has three fraud attacks, 16 + 15
    // + 16 = 47, and a category without attacks still has its slot, holding 0.
    EXPECT_EQ(bank[static_cast<int>(AttackCategory::Fraud)], 16u + 15u + 16u);
    EXPECT_EQ(bank[static_cast<int>(AttackCategory::Physical)], 0u);
}

TEST(RiskScoring, AttackOrderIsRiskThenImpactThenByteOrderOfNames) {
    EXPECT_EQ(names_of(attacks_by_risk(0, false)),
              (std::vector<std::string_view>{
                  "AI-written spear-phishing of customers & staff", "Credential stuffing by AI-tuned bots",
                  "Deepfake voice vs. bank call center", "Synthetic identity loan & account fraud",
                  "Deepfake CEO video call ordering a wire", "Harvest now, decrypt later (quantum)",
                  "Ransomware on core banking", "Third-party / software supply-chain compromise",
                  "Banking trojan / man-in-the-browser", "Insider misuse of payment keys"}));

    // Byte order: "AI-assisted payment…" before "Account takeover…" ('I' < 'c'); case folding would swap them.
    const auto shop = names_of(attacks_by_risk(1, false));
    // Only the first six places are compared, enough to include the pair that depends on byte
    // order.
    const std::vector<std::string_view> shop_lead(shop.begin(), shop.begin() + 6);
    EXPECT_EQ(shop_lead, (std::vector<std::string_view>{
                             "AI-assisted vulnerability discovery & web exploits", "Magecart web skimming",
                             "Session cookie theft (infostealers)", "Malicious open-source dependency", "AI-assisted payment fraud & synthetic identities",
                             "Account takeover via AI-driven credential stuffing"}));

    const auto phone = names_of(attacks_by_risk(3, false));
    const auto mfa = std::find(phone.begin(), phone.end(), "MFA push fatigue");
    const auto apps = std::find(phone.begin(), phone.end(), "Malicious / side-loaded apps");
    // The same rule on another pair: 'F' (0x46) comes before 'a' (0x61) in byte order, while a
    // comparison that ignores case would put "Malicious" before "MFA".
    EXPECT_LT(mfa, apps);

    const auto laptop = names_of(attacks_by_risk(2, false));
    EXPECT_EQ(laptop[0], "Ransomware");  // 4 × 5 beats the 5 × 4 rows on impact
    EXPECT_EQ(laptop[1], "AI-generated phishing delivering malware");
    EXPECT_EQ(laptop[2], "Infostealer malware");

    // The filtered list must equal the full list with the unflagged rows taken out, so the filter
    // may not change the relative order of what remains.
    for (std::uint8_t t = 0; t < 6; ++t) {
        std::vector<std::string_view> ai_in_full;
        for (const Attack* a : attacks_by_risk(t, false))
            if (a->ai_driven) ai_in_full.push_back(a->name);
        EXPECT_EQ(names_of(attacks_by_risk(t, true)), ai_in_full) << TARGET_LABELS[t];
    }
}

TEST(RiskScoring, DefenseRanking) {
    const auto bank = ranked_defenses(0);
    // Title, score and number of attacks helped against, for the first four places in order.
    const std::tuple<const char*, std::uint32_t, std::size_t> bank_lead[] = {
        {"Passkeys (FIDO2/WebAuthn)", 68, 4}, {"Fraud / risk scoring", 64, 4},
        {"Least privilege", 55, 4},           {"Out-of-band verification for payments", 53, 4}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bank[i].defense->title, std::get<0>(bank_lead[i]));
        EXPECT_EQ(bank[i].score, std::get<1>(bank_lead[i])) << i;
        EXPECT_EQ(bank[i].helps_against.size(), std::get<2>(bank_lead[i])) << i;
    }
    // Filled while walking the ranking from the top, so both lists keep its order. Sorting them
    // here would make the is_sorted checks below meaningless.
    std::vector<std::string_view> at25, at15;
    for (const auto& s : bank) {
        if (s.score == 25) at25.push_back(s.defense->title);
        if (s.score == 15) {
            // With one attack each, these defenses tie on score and on count, which leaves the
            // title as the only thing to order them by.
            EXPECT_EQ(s.helps_against.size(), 1u) << s.defense->title;
            at15.push_back(s.defense->title);
        }
    }
    ASSERT_GE(at25.size(), 2u);
    EXPECT_TRUE(std::is_sorted(at25.begin(), at25.end()));
    EXPECT_EQ(at25[0], "HSM / KMS key custody");
    EXPECT_EQ(at25[1], "Logging + anomaly detection (SIEM)");
    EXPECT_EQ(at15.size(), 6u);
    EXPECT_TRUE(std::is_sorted(at15.begin(), at15.end()));
    // helps_against follows table order.
    EXPECT_EQ(bank[0].helps_against[0], "AI-written spear-phishing of customers & staff");

    const auto shop = ranked_defenses(1);
    EXPECT_EQ(shop[0].defense->title, "Logging + anomaly detection (SIEM)");
    EXPECT_EQ(shop[0].score, 65u);
    EXPECT_EQ(shop[0].helps_against.size(), 4u);

    // Shows the order of the tie-breaks at score 36. By title alone "3-2-1 backups" would lead, as
    // '3' sorts before 'M', but it helps against two attacks and the others against three. The
    // count therefore decides first, and the title only between the two that share it.
    std::vector<std::pair<std::string_view, std::size_t>> laptop36;
    for (const auto& s : ranked_defenses(2))
        if (s.score == 36) laptop36.emplace_back(s.defense->title, s.helps_against.size());
    EXPECT_EQ(laptop36, (std::vector<std::pair<std::string_view, std::size_t>>{
                            {"MDM / device management", 3}, {"Secure boot + TPM", 3},
                            {"3-2-1 backups (immutable/offline)", 2}}));

    const auto phone = ranked_defenses(3);
    EXPECT_EQ(phone[0].defense->title, "Passkeys (FIDO2/WebAuthn)");
    EXPECT_EQ(phone[1].defense->title, "Phishing-resistant MFA");
    // Equal scores, so the order of the two titles above comes from the tie-break: "Pa" sorts
    // before "Ph".
    EXPECT_EQ(phone[0].score, 42u);
    EXPECT_EQ(phone[1].score, 42u);

    // The sizes differ by profile and stay far below the 46 rows counted for DEFENSES, so the
    // ranking does not return the whole table. Changing which defenses a profile's attacks name
    // can change its number.
    const std::size_t entries[6] = {22, 23, 21, 16, 19, 23};
    for (std::uint8_t t = 0; t < 6; ++t) EXPECT_EQ(ranked_defenses(t).size(), entries[t]) << TARGET_LABELS[t];
    EXPECT_NE(defense_by_key("monitoring"), nullptr);
}

TEST(TechniqueIds, AttackAndAtlasFamilies) {
    // Accepted is a capital T with four digits, optionally followed by a dot and exactly three
    // more, and nothing before or after. Too few or too many digits, a second suffix and a
    // trailing space all fail. Digits means ASCII digits: the full-width ones are three UTF-8
    // bytes each and are refused.
    const std::pair<const char*, bool> attack_cases[] = {
        {"T1566", true},         {"T1059", true},       {"T1566.002", true},   {"T15660", false},
        {"T156", false},         {"T1566.", false},     {"T1566.02", false},   {"T1566.0021", false},
        {"t1566", false},        {"TA0001", false},     {"", false},           {"T1566.002.003", false},
        {"T1566 ", false},       {"T\xEF\xBC\x91\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x96", false},  // full-width digits
        {"T15a6", false},        {"T.1566", false},
    };
    // The quotes in the failure message make the empty string and the trailing space visible.
    for (auto [id, ok] : attack_cases) EXPECT_EQ(is_technique_id(id), ok) << '"' << id << '"';
    // The same form behind the prefix "AML.", also case-sensitive. A plain "T1566" fails here, so
    // the table test has to try both functions for each id.
    const std::pair<const char*, bool> atlas_cases[] = {
        {"AML.T0051.001", true}, {"AML.T0088", true}, {"AML.", false}, {"AML.TA0001", false},
        {"AML", false},          {"aml.T0051", false}, {"T1566", false},
    };
    for (auto [id, ok] : atlas_cases) EXPECT_EQ(is_atlas_technique_id(id), ok) << '"' << id << '"';
}

}  // namespace
