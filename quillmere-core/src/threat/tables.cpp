/*
 * Holds the fixed data behind the threat scores, and the two lookups that read it. Small string
 * arrays come first, the attack rows name them, and PROFILES gathers six sets of ten rows. Attacks
 * and defenses are joined only by text: an attack lists keys, and defenses_for_attack finds the
 * DEFENSES rows that carry them. The tables are constant and live as long as the program, so
 * references and pointers handed out stay valid. An array must stand above the row that names it,
 * and a key must be spelled the same on both sides.
 */
#include "threat/tables.hpp"

namespace qm::threat {

namespace {

// Array names carry the number of the attack row they belong to, but nothing checks this: a row
// uses whatever array it names. When a row is moved or inserted, rename its arrays too, or the
// numbers stop matching the positions.
constexpr std::string_view BANK_ATTACKS_ASSETS[] = {"Customer accounts and balances", "Payment systems (wires, cards, instant payments)", "Customer identity data (KYC records)", "Signing and PIN keys in HSMs", "Long-lived confidential traffic", "Trust & regulatory standing"};
// Technique IDs take the two forms that is_technique_id accepts: T with four digits, or the same
// followed by a dot and three digits. T1566 is the ATT&CK parent technique for phishing and
// T1566.002 one of its sub-techniques, so a list may hold both the general and the narrower ID.
constexpr std::string_view BANK_ATTACKS_1_TECH[] = {"T1566", "T1566.002", "T1598"};
// Keys must equal a DEFENSES key byte for byte. A misspelled one still compiles and is then passed
// over by defenses_for_attack and ranked_defenses alike, so the only sign is a defense missing
// from the results.
constexpr std::string_view BANK_ATTACKS_1_DEF[] = {"passkeys", "phish_mfa", "dmarc", "email_filter", "awareness"};
// T1110.004 is credential stuffing itself, and T1078 is the use of valid accounts, which is what a
// matching password leads to.
constexpr std::string_view BANK_ATTACKS_2_TECH[] = {"T1110.004", "T1078"};
// Each key receives the attack's full risk of 20, not a share of it. Five keys thus add 100 points
// across the defenses, so the defense scores of a profile do not sum to its total risk.
constexpr std::string_view BANK_ATTACKS_2_DEF[] = {"passkeys", "bot_mgmt", "phish_mfa", "fraud_scoring", "password_manager"};
// Neither risk nor ranked_defenses reads the technique lists, so adding or removing an ID changes
// no score.
constexpr std::string_view BANK_ATTACKS_3_TECH[] = {"T1566.004", "T1656"};
// Four bank rows name passkeys, this one among them: 20 + 20 + 16 + 12 = 68, the highest defense
// score of the profile.
constexpr std::string_view BANK_ATTACKS_3_DEF[] = {"oob_callback", "liveness", "fraud_scoring", "passkeys"};
constexpr std::string_view BANK_ATTACKS_4_TECH[] = {"T1656", "T1657"};
// least_priv takes 15 here and 15, 15 and 10 from rows 6, 8 and 9. The sum of 55 puts it third,
// just above oob_callback with 53.
constexpr std::string_view BANK_ATTACKS_4_DEF[] = {"oob_callback", "awareness", "least_priv"};
// The synthetic identity attack has defenses but no technique array. Its row passes an empty list
// instead, which means no IDs and has no effect on its score.
constexpr std::string_view BANK_ATTACKS_5_DEF[] = {"kyc_idv", "liveness", "fraud_scoring"};
constexpr std::string_view BANK_ATTACKS_6_TECH[] = {"T1486", "T1190", "T1078"};
// The order of the keys is the order in which defenses_for_attack returns the rows, so backups
// leads here although it stands well below edr and patching in DEFENSES.
constexpr std::string_view BANK_ATTACKS_6_DEF[] = {"backups", "edr", "patching", "zero_trust", "least_priv"};
constexpr std::string_view BANK_ATTACKS_7_TECH[] = {"T1185", "T1056"};
// A defense that helps against several attacks has to be named in each list. fraud_scoring stands
// in rows 2, 3, 5 and 7 and gets 20 + 16 + 16 + 12 = 64, second in this profile.
constexpr std::string_view BANK_ATTACKS_7_DEF[] = {"fraud_scoring", "oob_callback", "passkeys", "edr"};
constexpr std::string_view BANK_ATTACKS_8_TECH[] = {"T1195", "T1195.002"};
// zero_trust gets 15 here and 15 from the ransomware row, so its 30 rest on two attacks.
constexpr std::string_view BANK_ATTACKS_8_DEF[] = {"sbom_signing", "zero_trust", "least_priv", "monitoring"};
constexpr std::string_view BANK_ATTACKS_9_TECH[] = {"T1078"};
// hsm_kms and monitoring both end at 25 from two attacks in this profile. The title then decides,
// and "HSM" sorts before "Logging".
constexpr std::string_view BANK_ATTACKS_9_DEF[] = {"hsm_kms", "least_priv", "oob_callback", "monitoring"};
// T1040 is network sniffing, the recording half of the attack. The quantum row of all six profiles
// uses it.
constexpr std::string_view BANK_ATTACKS_10_TECH[] = {"T1040"};
// pq_tls, pqc_migration and crypto_agility stand in the quantum list of every profile, so renaming
// one of these keys means at least six edits besides the one in DEFENSES.
constexpr std::string_view BANK_ATTACKS_10_DEF[] = {"pq_tls", "pqc_migration", "crypto_agility", "hsm_kms"};

// Fields are positional: name, description, technique IDs, defense keys, likelihood, impact,
// category, AI flag. Swapping the two ratings would compile and leave the risk unchanged, but it
// would alter the order of ties, which looks at impact. The first row gives 5 · 4 = 20, Critical;
// the insider row gives 2 · 5 = 10, the lowest value that is still High. The ten risks sum to 154,
// and Fraud holds 16 + 15 + 16 = 47 of them.
constexpr Attack BANK_ATTACKS[] = {
    {"AI-written spear-phishing of customers & staff",
     "LLMs write fluent, personalised lures in any language at massive scale, removing the typos that used to give phishing away. Targets online-banking logins and staff credentials.",
     BANK_ATTACKS_1_TECH, BANK_ATTACKS_1_DEF, 5, 4, AttackCategory::PhishingSocial, true},
    {"Credential stuffing by AI-tuned bots",
     "Bots replay username and password pairs leaked from other breaches against online banking, with AI tuning their timing, device fingerprints and CAPTCHA solving to pass as real customers. Every reused password becomes an account takeover.",
     BANK_ATTACKS_2_TECH, BANK_ATTACKS_2_DEF, 5, 4, AttackCategory::Credential, true},
    {"Deepfake voice vs. bank call center",
     "A voice cloned from a few seconds of public audio calls the contact centre, answers security questions with leaked personal data and asks for a credential reset or a transfer.",
     BANK_ATTACKS_3_TECH, BANK_ATTACKS_3_DEF, 4, 4, AttackCategory::Fraud, true},
    {"Deepfake CEO video call ordering a wire",
     "Staff join a video call in which a deepfaked executive and colleagues urgently order a confidential transfer. Live video makes the unusual request feel genuine.",
     BANK_ATTACKS_4_TECH, BANK_ATTACKS_4_DEF, 3, 5, AttackCategory::Fraud, true},
    {"Synthetic identity loan & account fraud",
     "Fraudsters combine real and invented identity data with AI-generated documents and selfies to open accounts, build a credit history and then take out loans they never repay.",
     {}, BANK_ATTACKS_5_DEF, 4, 4, AttackCategory::Fraud, true},
    {"Ransomware on core banking",
     "Attackers enter through an exposed service or a stolen account, spread to core systems, steal data and encrypt it for extortion. Payments and branches stop until systems are restored.",
     BANK_ATTACKS_6_TECH, BANK_ATTACKS_6_DEF, 3, 5, AttackCategory::Malware, false},
    {"Banking trojan / man-in-the-browser",
     "Malware on the customer's device injects code into the banking session and changes payee details or amounts while showing the customer what they expect to see.",
     BANK_ATTACKS_7_TECH, BANK_ATTACKS_7_DEF, 3, 4, AttackCategory::Malware, false},
    {"Third-party / software supply-chain compromise",
     "A vendor's software update, library or managed service is compromised and gives attackers trusted access to the bank's network through a channel nobody inspects.",
     BANK_ATTACKS_8_TECH, BANK_ATTACKS_8_DEF, 3, 5, AttackCategory::SupplyChain, false},
    {"Insider misuse of payment keys",
     "An employee or contractor with legitimate access abuses signing or PIN keys, or the systems that use them, to authorise fraudulent payments or copy key material.",
     BANK_ATTACKS_9_TECH, BANK_ATTACKS_9_DEF, 2, 5, AttackCategory::Credential, false},
    {"Harvest now, decrypt later (quantum)",
     "Adversaries record encrypted traffic and archives today, planning to break the RSA/ECDH key exchange once a large quantum computer exists. Bank data must stay secret for decades.",
     BANK_ATTACKS_10_TECH, BANK_ATTACKS_10_DEF, 3, 5, AttackCategory::CryptoQuantum, false},
};

// Assets are plain texts without a link to the attacks: no field says which asset a row threatens,
// so either list can grow without touching the other.
constexpr std::string_view SHOP_ATTACKS_ASSETS[] = {"Customer accounts and stored payment methods", "Checkout page and card data in transit", "Customer PII and order history", "Inventory, pricing and promotions", "Site availability (revenue per minute)"};
// The same two IDs as in the bank's stuffing row, but in an array of their own, so an edit here
// leaves the bank profile alone.
constexpr std::string_view SHOP_ATTACKS_1_TECH[] = {"T1110.004", "T1078"};
// These are the bank row's five keys in another order. The order shows in the result of
// defenses_for_attack but not in the ranking, where the last tie-break is the title.
constexpr std::string_view SHOP_ATTACKS_1_DEF[] = {"bot_mgmt", "passkeys", "phish_mfa", "fraud_scoring", "password_manager"};
constexpr std::string_view SHOP_ATTACKS_2_TECH[] = {"T1195"};
// csp_sri is named by this attack alone, so its whole score is this row's 20 and it does not
// appear in the ranking of any other profile.
constexpr std::string_view SHOP_ATTACKS_2_DEF[] = {"csp_sri", "sbom_signing", "tokenization", "monitoring"};
constexpr std::string_view SHOP_ATTACKS_3_TECH[] = {"T1657"};
// tokenization gets 15 here and 20 from the skimming row. The 35 ties with sbom_signing and
// patching, also from two attacks each, and the titles order them: Fast patching, Payment
// tokenisation, SBOM.
constexpr std::string_view SHOP_ATTACKS_3_DEF[] = {"fraud_scoring", "tokenization", "bot_mgmt", "kyc_idv"};
constexpr std::string_view SHOP_ATTACKS_4_TECH[] = {"T1566", "T1598"};
constexpr std::string_view SHOP_ATTACKS_4_DEF[] = {"dmarc", "passkeys", "awareness"};
// The IDs cover exploiting an exposed service (T1190), scanning for flaws (T1595.002) and
// developing exploits (T1587.004). Their order in the list carries no meaning for the code.
constexpr std::string_view SHOP_ATTACKS_5_TECH[] = {"T1190", "T1595.002", "T1587.004"};
// monitoring gets 20 here; with the skimming, cookie and prompt injection rows it reaches 20 + 20
// + 16 + 9 = 65, the top defense score of the shop.
constexpr std::string_view SHOP_ATTACKS_5_DEF[] = {"waf", "patching", "least_priv", "aes_gcm", "monitoring"};
// This is the sub-technique for dependencies and development tools, where the skimming row names
// only the parent T1195.
constexpr std::string_view SHOP_ATTACKS_6_TECH[] = {"T1195.001"};
constexpr std::string_view SHOP_ATTACKS_6_DEF[] = {"sbom_signing", "least_priv", "patching"};
constexpr std::string_view SHOP_ATTACKS_7_TECH[] = {"T1539"};
// zero_trust and edr occur once in this profile and take 16 each, which places them above defenses
// that rest on a single row of risk 15.
constexpr std::string_view SHOP_ATTACKS_7_DEF[] = {"zero_trust", "fraud_scoring", "edr", "monitoring"};
constexpr std::string_view SHOP_ATTACKS_8_TECH[] = {"T1498", "T1499"};
// Lists may have any length, and the shortest defense lists hold two keys. bot_mgmt reaches 15 +
// 15 + 12 = 42 in this profile, while ddos has only the 12 of this row.
constexpr std::string_view SHOP_ATTACKS_8_DEF[] = {"ddos", "bot_mgmt"};
// The AML. prefix marks a MITRE ATLAS ID. is_technique_id rejects it because it does not begin
// with T; is_atlas_technique_id takes the prefix off and tests the rest by the same rule.
constexpr std::string_view SHOP_ATTACKS_9_TECH[] = {"AML.T0051.001"};
constexpr std::string_view SHOP_ATTACKS_9_DEF[] = {"ai_guardrails", "least_priv", "monitoring"};
constexpr std::string_view SHOP_ATTACKS_10_TECH[] = {"T1040"};
constexpr std::string_view SHOP_ATTACKS_10_DEF[] = {"pq_tls", "pqc_migration", "crypto_agility"};

constexpr Attack SHOP_ATTACKS[] = {
    {"Account takeover via AI-driven credential stuffing",
     "Bots try leaked password lists against the store's login while AI varies their behaviour to slip past rate limits. Taken-over accounts are drained of stored cards, gift balances and loyalty points.",
     SHOP_ATTACKS_1_TECH, SHOP_ATTACKS_1_DEF, 5, 3, AttackCategory::Credential, true},
    {"Magecart web skimming",
     "Malicious JavaScript injected into the checkout page, or into a third-party script it loads, copies card numbers as customers type them and sends them to the attacker.",
     SHOP_ATTACKS_2_TECH, SHOP_ATTACKS_2_DEF, 4, 5, AttackCategory::SupplyChain, false},
    {"AI-assisted payment fraud & synthetic identities",
     "Stolen cards are used with AI-generated identities, addresses and shopping behaviour that mimic real customers, defeating simple fraud rules and leaving the shop with chargebacks.",
     SHOP_ATTACKS_3_TECH, SHOP_ATTACKS_3_DEF, 5, 3, AttackCategory::Fraud, true},
    {"AI-generated fake storefronts & brand phishing",
     "Convincing copies of the shop's site, ads and emails are generated in minutes to collect customers' logins and card data or to sell counterfeit goods under the brand.",
     SHOP_ATTACKS_4_TECH, SHOP_ATTACKS_4_DEF, 4, 3, AttackCategory::PhishingSocial, true},
    {"AI-assisted vulnerability discovery & web exploits",
     "Attackers point AI tools at the shop's web application and APIs to find injection and access-control flaws faster and to write working exploits for them.",
     SHOP_ATTACKS_5_TECH, SHOP_ATTACKS_5_DEF, 4, 5, AttackCategory::AiDriven, true},
    {"Malicious open-source dependency",
     "A typosquatted or hijacked package in the shop's build pulls attacker code into the site or the build servers, where it steals secrets or customer data.",
     SHOP_ATTACKS_6_TECH, SHOP_ATTACKS_6_DEF, 3, 5, AttackCategory::SupplyChain, false},
    {"Session cookie theft (infostealers)",
     "Infostealer malware on a customer's or an administrator's computer copies browser session cookies, so the attacker reuses a logged-in session without the password or MFA.",
     SHOP_ATTACKS_7_TECH, SHOP_ATTACKS_7_DEF, 4, 4, AttackCategory::Credential, false},
    {"DDoS and scalping bots",
     "Floods of traffic take the store offline during sales, while bots buy up limited stock faster than any person to resell it. Every minute offline costs revenue.",
     SHOP_ATTACKS_8_TECH, SHOP_ATTACKS_8_DEF, 4, 3, AttackCategory::Network, false},
    {"Prompt injection vs. AI shopping/support bot",
     "Hidden instructions in product reviews or chat messages trick the AI assistant into leaking data, issuing refunds or giving false prices (MITRE ATLAS AML.T0051).",
     SHOP_ATTACKS_9_TECH, SHOP_ATTACKS_9_DEF, 3, 3, AttackCategory::AiDriven, true},
    {"Harvest now, decrypt later (quantum)",
     "Recorded TLS traffic with customer PII could be decrypted later by a quantum computer; lower priority than for banks because most shop data loses value fast.",
     SHOP_ATTACKS_10_TECH, SHOP_ATTACKS_10_DEF, 2, 4, AttackCategory::CryptoQuantum, false},
};

constexpr std::string_view LAPTOP_ATTACKS_ASSETS[] = {"Local files and documents", "Browser sessions and saved passwords", "SSH/API keys and source code", "Device integrity (boot chain, OS)", "Backups"};
// T1566.001 is the attachment form of spear-phishing, where the bank row has .002 for links. T1204
// is the step in which the user runs what was delivered.
constexpr std::string_view LAPTOP_ATTACKS_1_TECH[] = {"T1566.001", "T1204"};
// edr is named in the first five laptop rows, which gives 20 + 20 + 20 + 12 + 12 = 84, the highest
// defense score in any profile.
constexpr std::string_view LAPTOP_ATTACKS_1_DEF[] = {"email_filter", "edr", "awareness", "phish_mfa"};
constexpr std::string_view LAPTOP_ATTACKS_2_TECH[] = {"T1204", "T1555", "T1539"};
// least_priv starts here and returns in rows 3, 4, 5 and 9: 20 + 20 + 12 + 12 + 12 = 76, second
// behind edr.
constexpr std::string_view LAPTOP_ATTACKS_2_DEF[] = {"edr", "passkeys", "password_manager", "least_priv", "patching"};
// T1486, encryption of data for impact, also marks the bank's ransomware row and the mail
// profile's attachment row.
constexpr std::string_view LAPTOP_ATTACKS_3_TECH[] = {"T1486", "T1204"};
// backups gets 20 here and 16 from the lost laptop, 36 in all. secure_boot and mdm reach the same
// 36 from three attacks each, so ranked_defenses puts both ahead of it.
constexpr std::string_view LAPTOP_ATTACKS_3_DEF[] = {"backups", "edr", "patching", "least_priv"};
// T1587.001 and T1587.004 are siblings, developing malware and developing exploits. Each full ID
// stands as its own text; the code does not group them under T1587.
constexpr std::string_view LAPTOP_ATTACKS_4_TECH[] = {"T1587.001", "T1587.004", "T1027", "T1203"};
constexpr std::string_view LAPTOP_ATTACKS_4_DEF[] = {"edr", "patching", "least_priv", "secure_boot"};
constexpr std::string_view LAPTOP_ATTACKS_5_TECH[] = {"AML.T0051.001"};
constexpr std::string_view LAPTOP_ATTACKS_5_DEF[] = {"ai_guardrails", "least_priv", "edr"};
// There is no technique array for the lost laptop, so its row passes an empty list. At risk 16 it
// adds 16 to each of these five defenses.
constexpr std::string_view LAPTOP_ATTACKS_6_DEF[] = {"fde", "secure_boot", "mdm", "device_lock", "backups"};
constexpr std::string_view LAPTOP_ATTACKS_7_TECH[] = {"T1200", "T1542.003"};
// At risk 8 this row moves the ranking little: fde rises from 16 to 24, and secure_boot from 28 to
// its final 36.
constexpr std::string_view LAPTOP_ATTACKS_7_DEF[] = {"secure_boot", "fde", "mdm"};
constexpr std::string_view LAPTOP_ATTACKS_8_TECH[] = {"T1557"};
// pq_tls gets 9 here and 8 from the quantum row, 17 together, and so ranks above pqc_migration,
// which has only the 8.
constexpr std::string_view LAPTOP_ATTACKS_8_DEF[] = {"trusted_net", "zero_trust", "pq_tls"};
constexpr std::string_view LAPTOP_ATTACKS_9_TECH[] = {"T1176", "T1195.002"};
constexpr std::string_view LAPTOP_ATTACKS_9_DEF[] = {"sbom_signing", "mdm", "least_priv"};
constexpr std::string_view LAPTOP_ATTACKS_10_TECH[] = {"T1040"};
// aes_gcm joins the three keys shared by every quantum list; the mail and agent profiles add it as
// well.
constexpr std::string_view LAPTOP_ATTACKS_10_DEF[] = {"pq_tls", "pqc_migration", "aes_gcm", "crypto_agility"};

// The risks sum to 137. Three rows score 20; ransomware leads them because its impact is 5, and
// the phishing row precedes the infostealer row by name. The ai_only filter looks at the flag and
// not at the category: three rows carry the flag, two of them in AiDriven and the phishing row in
// PhishingSocial.
constexpr Attack LAPTOP_ATTACKS[] = {
    {"AI-generated phishing delivering malware",
     "A fluent, personalised email or message persuades the user to open an attachment or link that installs malware. AI makes such lures credible and cheap to tailor to each victim.",
     LAPTOP_ATTACKS_1_TECH, LAPTOP_ATTACKS_1_DEF, 5, 4, AttackCategory::PhishingSocial, true},
    {"Infostealer malware",
     "Malware disguised as a crack, plugin or fake update harvests saved passwords, browser cookies, crypto wallets and API keys within seconds and uploads them for resale.",
     LAPTOP_ATTACKS_2_TECH, LAPTOP_ATTACKS_2_DEF, 5, 4, AttackCategory::Malware, false},
    {"Ransomware",
     "Malware encrypts local files, synced folders and attached drives, often after copying them, and demands payment for the key.",
     LAPTOP_ATTACKS_3_TECH, LAPTOP_ATTACKS_3_DEF, 4, 5, AttackCategory::Malware, false},
    {"AI-assisted malware & exploit development",
     "Attackers use AI to write, obfuscate and vary malware and to turn published vulnerabilities into working exploits quickly, shrinking the time between a patch and its abuse.",
     LAPTOP_ATTACKS_4_TECH, LAPTOP_ATTACKS_4_DEF, 3, 4, AttackCategory::AiDriven, true},
    {"Prompt injection vs. AI coding agent / assistant",
     "Instructions hidden in a repository, web page or issue are read by the coding agent, which then runs commands, edits code or leaks secrets with the developer's rights (MITRE ATLAS AML.T0051).",
     LAPTOP_ATTACKS_5_TECH, LAPTOP_ATTACKS_5_DEF, 3, 4, AttackCategory::AiDriven, true},
    {"Lost or stolen laptop",
     "A laptop left in a taxi or taken from a car gives the finder every file on the disk and any session left open, unless the disk is encrypted and the device locked.",
     {}, LAPTOP_ATTACKS_6_DEF, 4, 4, AttackCategory::Physical, false},
    {"Evil maid / bootkit / malicious USB",
     "Someone with a few minutes of physical access plugs in a malicious USB device or tampers with the boot chain, installing a bootkit that captures the disk password or hides below the operating system.",
     LAPTOP_ATTACKS_7_TECH, LAPTOP_ATTACKS_7_DEF, 2, 4, AttackCategory::Physical, false},
    {"Rogue Wi-Fi adversary-in-the-middle",
     "A fake hotspot in a café or hotel relays the laptop's traffic, downgrades connections, harvests credentials on sites without HSTS and injects malicious content.",
     LAPTOP_ATTACKS_8_TECH, LAPTOP_ATTACKS_8_DEF, 3, 3, AttackCategory::Network, false},
    {"Malicious browser extension / poisoned update",
     "An extension bought or hijacked by attackers, or a tampered software update, runs with wide access to pages and files and quietly steals sessions and data.",
     LAPTOP_ATTACKS_9_TECH, LAPTOP_ATTACKS_9_DEF, 3, 4, AttackCategory::SupplyChain, false},
    {"Harvest now, decrypt later (quantum)",
     "VPN, TLS and messaging traffic recorded today could be decrypted once a large quantum computer breaks the classical key exchange. It matters for files and conversations that must stay secret for years.",
     LAPTOP_ATTACKS_10_TECH, LAPTOP_ATTACKS_10_DEF, 2, 4, AttackCategory::CryptoQuantum, false},
};

constexpr std::string_view PHONE_ATTACKS_ASSETS[] = {"Phone number (SMS codes, account recovery)", "Messages, photos and contacts", "Authenticator / passkey store", "Banking and payment apps", "Location and microphone"};
// T1660 is phishing in the mobile matrix of ATT&CK, a different ID from the enterprise T1566.
// T1451 and T1461 below are mobile IDs too. All have the same form, so the format check cannot
// tell the matrices apart.
constexpr std::string_view PHONE_ATTACKS_1_TECH[] = {"T1660"};
// passkeys and phish_mfa occur together in rows 1, 3 and 4, for 15 + 15 + 12 = 42 each. Score and
// number of attacks are equal, so the title puts Passkeys before Phishing-resistant MFA.
constexpr std::string_view PHONE_ATTACKS_1_DEF[] = {"passkeys", "phish_mfa", "awareness"};
constexpr std::string_view PHONE_ATTACKS_2_TECH[] = {"T1566.004", "T1656"};
// awareness adds these 16 to the 15 of the smishing row and reaches 31, while oob_callback stays
// at 16 because no other phone row names it.
constexpr std::string_view PHONE_ATTACKS_2_DEF[] = {"oob_callback", "awareness"};
constexpr std::string_view PHONE_ATTACKS_3_TECH[] = {"T1451"};
// sim_lock is used by this row alone in all the tables. It takes 15 for the phone and is absent
// from the other rankings, since ranked_defenses returns only defenses that some attack of the
// profile names, never one with score 0.
constexpr std::string_view PHONE_ATTACKS_3_DEF[] = {"sim_lock", "passkeys", "phish_mfa"};
constexpr std::string_view PHONE_ATTACKS_4_TECH[] = {"T1621"};
constexpr std::string_view PHONE_ATTACKS_4_DEF[] = {"phish_mfa", "passkeys"};
// The first of two neighbouring phone rows without technique IDs; both pass an empty list.
// app_store is named only here and so has just this row's 12.
constexpr std::string_view PHONE_ATTACKS_5_DEF[] = {"app_store", "mdm", "patching"};
// The low risk of 5 keeps the effect small: patching rises from 12 to 17, and mdm ends at 12 + 5 +
// 16 = 33 with the lost phone row.
constexpr std::string_view PHONE_ATTACKS_6_DEF[] = {"patching", "mdm"};
constexpr std::string_view PHONE_ATTACKS_7_TECH[] = {"T1461"};
constexpr std::string_view PHONE_ATTACKS_7_DEF[] = {"device_lock", "fde", "mdm"};
constexpr std::string_view PHONE_ATTACKS_8_TECH[] = {"T1557"};
constexpr std::string_view PHONE_ATTACKS_8_DEF[] = {"trusted_net", "pq_tls"};
constexpr std::string_view PHONE_ATTACKS_9_TECH[] = {"AML.T0051.001"};
constexpr std::string_view PHONE_ATTACKS_9_DEF[] = {"ai_guardrails", "least_priv"};
constexpr std::string_view PHONE_ATTACKS_10_TECH[] = {"T1040"};
// The shop's three quantum keys with the first two exchanged, so defenses_for_attack returns the
// migration row first here.
constexpr std::string_view PHONE_ATTACKS_10_DEF[] = {"pqc_migration", "pq_tls", "crypto_agility"};

// The total of 117 is the lowest of the six profiles. The zero-click row, 1 · 5 = 5, is the
// smallest risk in all the tables and the first value of the Medium band, so no attack is rated
// Low. SIM swap and the smishing row both have 15, and SIM swap comes first for its impact of 5
// against 3.
constexpr Attack PHONE_ATTACKS[] = {
    {"AI-written smishing & messaging scams",
     "Texts about parcels, bank alerts or a relative's 'new number' are written by AI in flawless language and lead to phishing pages or payment requests.",
     PHONE_ATTACKS_1_TECH, PHONE_ATTACKS_1_DEF, 5, 3, AttackCategory::PhishingSocial, true},
    {"Deepfake voice call ('family emergency' / bank)",
     "A cloned voice of a relative or a bank employee calls in distress or with urgency and asks for money, one-time codes or the installation of a remote-access app.",
     PHONE_ATTACKS_2_TECH, PHONE_ATTACKS_2_DEF, 4, 4, AttackCategory::Fraud, true},
    {"SIM swap",
     "The attacker persuades or bribes the carrier to move the victim's number to a new SIM, then receives the SMS codes and recovery messages of every account tied to that number.",
     PHONE_ATTACKS_3_TECH, PHONE_ATTACKS_3_DEF, 3, 5, AttackCategory::Credential, false},
    {"MFA push fatigue",
     "With a stolen password, the attacker triggers login approvals again and again, or calls pretending to be IT support, until the user taps Approve.",
     PHONE_ATTACKS_4_TECH, PHONE_ATTACKS_4_DEF, 3, 4, AttackCategory::Credential, false},
    {"Malicious / side-loaded apps",
     "Apps from outside the official stores, or malicious apps that slipped past review, abuse accessibility and notification permissions to read codes and steal banking credentials.",
     {}, PHONE_ATTACKS_5_DEF, 3, 4, AttackCategory::Malware, false},
    {"Zero-click spyware exploit",
     "Mercenary spyware compromises the phone via a message without any tap; rare but severe for journalists and executives (Lockdown Mode helps).",
     {}, PHONE_ATTACKS_6_DEF, 1, 5, AttackCategory::Malware, false},
    {"Lost/stolen phone & lock-screen bypass",
     "A phone grabbed while unlocked, or after the thief watched the passcode, gives access to messages, authenticator apps and the recovery of every account.",
     PHONE_ATTACKS_7_TECH, PHONE_ATTACKS_7_DEF, 4, 4, AttackCategory::Physical, false},
    {"Rogue Wi-Fi adversary-in-the-middle",
     "A fake public hotspot intercepts the phone's traffic, captures credentials from apps that do not check certificates properly and redirects users to phishing pages.",
     PHONE_ATTACKS_8_TECH, PHONE_ATTACKS_8_DEF, 3, 3, AttackCategory::Network, false},
    {"Prompt injection vs. phone AI assistant",
     "A message, web page or calendar invite carries hidden instructions that the phone's AI assistant follows, reading out private data or acting in connected apps (MITRE ATLAS AML.T0051).",
     PHONE_ATTACKS_9_TECH, PHONE_ATTACKS_9_DEF, 3, 3, AttackCategory::AiDriven, true},
    {"Harvest now, decrypt later (quantum)",
     "Messages and calls recorded today could be decrypted once large quantum computers exist if they rely on classical key exchange alone. Apps that already use post-quantum key exchange avoid this.",
     PHONE_ATTACKS_10_TECH, PHONE_ATTACKS_10_DEF, 2, 4, AttackCategory::CryptoQuantum, false},
};

constexpr std::string_view MAIL_ATTACKS_ASSETS[] = {"Mailbox contents and attachments", "Account recovery for every other service", "Your domain's reputation (sender trust)", "Payment instructions in business email", "AI assistants with access to mail"};
constexpr std::string_view MAIL_ATTACKS_1_TECH[] = {"T1566", "T1566.002", "T1598"};
// email_filter and awareness meet at 64 from four attacks each, rows 1, 6, 7 and 9 against rows 1,
// 2, 7 and 9. The title decides and puts Email filtering first.
constexpr std::string_view MAIL_ATTACKS_1_DEF[] = {"email_filter", "passkeys", "dmarc", "awareness"};
// T1534 is internal spear-phishing, sent from a mailbox already taken over. It covers that variant
// of the row beside impersonation (T1656) and financial theft (T1657).
constexpr std::string_view MAIL_ATTACKS_2_TECH[] = {"T1656", "T1657", "T1534"};
constexpr std::string_view MAIL_ATTACKS_2_DEF[] = {"oob_callback", "dmarc", "awareness"};
constexpr std::string_view MAIL_ATTACKS_3_TECH[] = {"T1557", "T1539", "T1078"};
// monitoring takes 20 here, 16 from the prompt injection row and 12 from the forwarding rules, 48
// in all.
constexpr std::string_view MAIL_ATTACKS_3_DEF[] = {"passkeys", "phish_mfa", "zero_trust", "monitoring"};
// T1110.003 is password spraying, a sibling of the T1110.004 in the stuffing rows. One digit
// changes the technique while both IDs pass the format check, so a typing slip would go unnoticed.
constexpr std::string_view MAIL_ATTACKS_4_TECH[] = {"T1110.003"};
constexpr std::string_view MAIL_ATTACKS_4_DEF[] = {"phish_mfa", "passkeys", "bot_mgmt", "password_manager"};
constexpr std::string_view MAIL_ATTACKS_5_TECH[] = {"AML.T0051.001"};
constexpr std::string_view MAIL_ATTACKS_5_DEF[] = {"ai_guardrails", "least_priv", "monitoring"};
constexpr std::string_view MAIL_ATTACKS_6_TECH[] = {"T1566.001", "T1204", "T1486"};
// edr, backups and patching occur in no other mail row, so each has 20 from one attack. By title
// they come out as 3-2-1 backups, EDR, Fast patching, since a digit sorts before letters.
constexpr std::string_view MAIL_ATTACKS_6_DEF[] = {"email_filter", "edr", "backups", "patching"};
constexpr std::string_view MAIL_ATTACKS_7_TECH[] = {"T1566"};
// dmarc gets 12 here on top of 20 from each of rows 1 and 2, which makes 52, below the 56 of
// passkeys.
constexpr std::string_view MAIL_ATTACKS_7_DEF[] = {"dmarc", "email_filter", "awareness"};
// T1114.003 is the forwarding-rule sub-technique; the quantum row of this profile uses its parent
// T1114, email collection.
constexpr std::string_view MAIL_ATTACKS_8_TECH[] = {"T1114.003"};
constexpr std::string_view MAIL_ATTACKS_8_DEF[] = {"monitoring", "least_priv", "zero_trust"};
constexpr std::string_view MAIL_ATTACKS_9_TECH[] = {"T1566"};
// oob_callback reaches 20 + 12 = 32, level with zero_trust and also from two attacks, so
// "Out-of-band" precedes "Zero trust" by title.
constexpr std::string_view MAIL_ATTACKS_9_DEF[] = {"oob_callback", "email_filter", "awareness"};
// The only quantum list with a second ID: T1114 covers mail collected from mailboxes, beside the
// traffic sniffed under T1040.
constexpr std::string_view MAIL_ATTACKS_10_TECH[] = {"T1040", "T1114"};
constexpr std::string_view MAIL_ATTACKS_10_DEF[] = {"pq_tls", "pqc_migration", "aes_gcm", "crypto_agility"};

// The total of 160 is the highest of the six profiles. Four rows score 20: the three with impact 5
// come first, ordered by name as AiTM, BEC, Malicious attachments, and the spear-phishing row with
// impact 4 closes the group although it stands first in the table. Credential is the largest
// category with 20 + 16 + 12 = 48.
constexpr Attack MAIL_ATTACKS[] = {
    {"AI-written spear-phishing at scale",
     "LLMs read public profiles and earlier leaks to write personal, typo-free lures for every employee, pointing to credential-harvesting pages or malware.",
     MAIL_ATTACKS_1_TECH, MAIL_ATTACKS_1_DEF, 5, 4, AttackCategory::PhishingSocial, true},
    {"BEC with deepfake follow-up call",
     "A spoofed or compromised mailbox asks finance to change bank details or pay an invoice, and a deepfaked call from the 'executive' removes the last doubt.",
     MAIL_ATTACKS_2_TECH, MAIL_ATTACKS_2_DEF, 4, 5, AttackCategory::Fraud, true},
    {"AiTM phishing kit / session token theft",
     "A reverse-proxy phishing kit relays the real login page, so the victim completes MFA while the attacker captures the session cookie, bypassing one-time codes and push approvals.",
     MAIL_ATTACKS_3_TECH, MAIL_ATTACKS_3_DEF, 4, 5, AttackCategory::Credential, false},
    {"Password spraying vs. webmail",
     "Attackers try a few common passwords against many accounts to stay below lockout limits; every account without MFA that uses one of them is taken over.",
     MAIL_ATTACKS_4_TECH, MAIL_ATTACKS_4_DEF, 4, 4, AttackCategory::Credential, false},
    {"Prompt injection vs. AI email assistant / agent",
     "An incoming email carries hidden instructions that the AI assistant follows while summarising or replying, forwarding confidential mail or sending messages in the user's name (MITRE ATLAS AML.T0051).",
     MAIL_ATTACKS_5_TECH, MAIL_ATTACKS_5_DEF, 4, 4, AttackCategory::AiDriven, true},
    {"Malicious attachments (ransomware delivery)",
     "Invoices, archives and documents with macros or scripts install loaders that lead to ransomware across the organisation.",
     MAIL_ATTACKS_6_TECH, MAIL_ATTACKS_6_DEF, 4, 5, AttackCategory::Malware, false},
    {"Domain spoofing & lookalike domains",
     "Mail sent in the organisation's name from a domain without DMARC enforcement, or from a lookalike domain, impersonates staff and partners to customers and colleagues.",
     MAIL_ATTACKS_7_TECH, MAIL_ATTACKS_7_DEF, 4, 3, AttackCategory::PhishingSocial, false},
    {"Hidden forwarding rules",
     "After taking over a mailbox, the attacker adds rules that quietly forward or delete messages, watching conversations and hiding replies from the owner.",
     MAIL_ATTACKS_8_TECH, MAIL_ATTACKS_8_DEF, 3, 4, AttackCategory::Credential, false},
    {"Compromised vendor mailbox (thread hijack)",
     "An attacker inside a supplier's mailbox replies in a real, ongoing thread with new bank details or a malicious link, so the message looks entirely legitimate.",
     MAIL_ATTACKS_9_TECH, MAIL_ATTACKS_9_DEF, 3, 4, AttackCategory::SupplyChain, false},
    {"Harvest now, decrypt later (quantum)",
     "Mail in transit and in archives is protected by TLS and encryption whose classical key exchange a future quantum computer could break. Recorded traffic and stolen mailboxes could be read years later.",
     MAIL_ATTACKS_10_TECH, MAIL_ATTACKS_10_DEF, 3, 4, AttackCategory::CryptoQuantum, false},
};

constexpr std::string_view AI_AGENT_ATTACKS_ASSETS[] = {"System prompts & instructions", "Tool / API credentials held by the agent", "Connected data stores & RAG corpora", "Model weights & fine-tunes", "User conversations & PII", "Agent action logs"};
// AML.T0051.001 is indirect prompt injection, where the instructions arrive through content the
// agent reads; the direct form, .000, belongs to row 3.
constexpr std::string_view AI_AGENT_ATTACKS_1_TECH[] = {"AML.T0051.001", "AML.T0053", "AML.T0086"};
// Eleven defense keys are used by this profile alone, from scoped_tool_creds to workload_identity,
// and they fill the last eleven rows of DEFENSES. ai_guardrails is not one of them: the shop,
// laptop, phone and mail profiles name it too.
constexpr std::string_view AI_AGENT_ATTACKS_1_DEF[] = {"untrusted_content", "human_approval", "scoped_tool_creds", "ai_guardrails", "agent_audit"};
constexpr std::string_view AI_AGENT_ATTACKS_2_TECH[] = {"AML.T0055", "AML.T0012", "T1552", "T1078"};
// human_approval and scoped_tool_creds tie at 20 + 20 + 12 = 52 from three attacks each, and the
// title puts Human approval first. workload_identity has only the 20 of this row.
constexpr std::string_view AI_AGENT_ATTACKS_2_DEF[] = {"scoped_tool_creds", "workload_identity", "secret_scanning", "human_approval", "least_priv"};
constexpr std::string_view AI_AGENT_ATTACKS_3_TECH[] = {"AML.T0051.000", "AML.T0054"};
// untrusted_content collects 20 + 15 + 12 + 12 = 59 from rows 1, 3, 5 and 7, the top defense score
// of this profile.
constexpr std::string_view AI_AGENT_ATTACKS_3_DEF[] = {"ai_guardrails", "ai_redteam", "untrusted_content", "agent_audit"};
constexpr std::string_view AI_AGENT_ATTACKS_4_TECH[] = {"AML.T0057", "AML.T0056", "AML.T0024"};
// ai_guardrails and secret_scanning both reach 51 from three attacks, 20 + 15 + 16 against 20 + 16
// + 15, and "AI assistant" sorts before "Secret scanning".
constexpr std::string_view AI_AGENT_ATTACKS_4_DEF[] = {"rag_acl", "secret_scanning", "ai_guardrails", "ai_redteam"};
constexpr std::string_view AI_AGENT_ATTACKS_5_TECH[] = {"AML.T0070", "AML.T0066", "AML.T0020"};
// ai_redteam stands in rows 3, 4, 5 and 9 for 15 + 16 + 12 + 12 = 55, second in the profile
// without touching either row of risk 20.
constexpr std::string_view AI_AGENT_ATTACKS_5_DEF[] = {"rag_acl", "untrusted_content", "model_provenance", "ai_redteam"};
// The longest ID list in the tables, with five entries; consumers should not assume a fixed number
// per attack.
constexpr std::string_view AI_AGENT_ATTACKS_6_TECH[] = {"AML.T0010.003", "AML.T0010.001", "AML.T0011.000", "AML.T0062", "T1195.001"};
// tool_sandbox and model_provenance both end at 27 from two attacks, and "Sandboxed" precedes
// "Signed" by title.
constexpr std::string_view AI_AGENT_ATTACKS_6_DEF[] = {"model_provenance", "sbom_signing", "tool_sandbox", "secret_scanning"};
// Both IDs stand for the command and scripting interpreter technique, once in ATLAS and once in
// ATT&CK.
constexpr std::string_view AI_AGENT_ATTACKS_7_TECH[] = {"AML.T0050", "T1059"};
constexpr std::string_view AI_AGENT_ATTACKS_7_DEF[] = {"untrusted_content", "tool_sandbox", "waf", "least_priv"};
// STD_SPEND_CAPS spells out AML.T0034 in its text as well, so a change of this ID has to be made
// in both places.
constexpr std::string_view AI_AGENT_ATTACKS_8_TECH[] = {"AML.T0034", "AML.T0029"};
constexpr std::string_view AI_AGENT_ATTACKS_8_DEF[] = {"spend_caps", "bot_mgmt", "scoped_tool_creds", "monitoring"};
constexpr std::string_view AI_AGENT_ATTACKS_9_TECH[] = {"AML.T0088"};
// human_approval gets its last 12 points here; oob_callback and liveness are named by no other
// agent row and stay at 12.
constexpr std::string_view AI_AGENT_ATTACKS_9_DEF[] = {"human_approval", "oob_callback", "liveness", "ai_redteam"};
constexpr std::string_view AI_AGENT_ATTACKS_10_TECH[] = {"T1040"};
constexpr std::string_view AI_AGENT_ATTACKS_10_DEF[] = {"pq_tls", "pqc_migration", "aes_gcm", "crypto_agility"};

// The risks sum to 146. AiDriven holds 20 + 15 + 16 + 12 = 63, the largest category sum in any
// profile. The AI flag is wider than that category: the deepfake row carries it too but counts as
// Fraud. At risk 20 the excessive agency row precedes the indirect injection row, since both have
// impact 5 and the name decides.
constexpr Attack AI_AGENT_ATTACKS[] = {
    {"Indirect prompt injection → data exfiltration via tool calls",
     "Hidden instructions in an email, web page, ticket or shared document are read by the agent, which then uses its own tools (send mail, fetch URL, write file) to leak data or act for the attacker (OWASP LLM01:2025 Prompt Injection).",
     AI_AGENT_ATTACKS_1_TECH, AI_AGENT_ATTACKS_1_DEF, 4, 5, AttackCategory::AiDriven, true},
    {"Excessive agency: over-privileged agent tokens & credential theft",
     "Agents hold broad, long-lived API tokens; a manipulated agent or a leak of its configuration hands the attacker everything those tokens can reach (OWASP LLM06:2025 Excessive Agency).",
     AI_AGENT_ATTACKS_2_TECH, AI_AGENT_ATTACKS_2_DEF, 4, 5, AttackCategory::Credential, false},
    {"Direct prompt injection & jailbreaks",
     "Users craft inputs that override the system prompt and safety rules, so the model ignores its instructions, reveals restricted content or misuses its tools (OWASP LLM01:2025 Prompt Injection).",
     AI_AGENT_ATTACKS_3_TECH, AI_AGENT_ATTACKS_3_DEF, 5, 3, AttackCategory::AiDriven, true},
    {"Sensitive data & system prompt leakage",
     "Cleverly phrased requests make the model reveal personal data, secrets from its context or its own system prompt, exposing credentials and internal rules (OWASP LLM02:2025 Sensitive Information Disclosure).",
     AI_AGENT_ATTACKS_4_TECH, AI_AGENT_ATTACKS_4_DEF, 4, 4, AttackCategory::AiDriven, true},
    {"Poisoned RAG documents & training data",
     "Attackers plant documents in the knowledge base or in fine-tuning data, so the model retrieves false facts, hidden instructions or backdoored behaviour (OWASP LLM04:2025 Data and Model Poisoning).",
     AI_AGENT_ATTACKS_5_TECH, AI_AGENT_ATTACKS_5_DEF, 3, 4, AttackCategory::AiDriven, true},
    {"Malicious model weights & typosquatted AI packages",
     "A model file in pickle format runs code when it is loaded, and lookalike AI libraries or plugins carry malware into the build (OWASP LLM03:2025 Supply Chain).",
     AI_AGENT_ATTACKS_6_TECH, AI_AGENT_ATTACKS_6_DEF, 3, 5, AttackCategory::SupplyChain, false},
    {"Improper output handling (agent output executed)",
     "Model output goes unchecked into a shell, a database query, a browser page or an interpreter, so whoever steers the output gets code execution or injection (OWASP LLM05:2025 Improper Output Handling).",
     AI_AGENT_ATTACKS_7_TECH, AI_AGENT_ATTACKS_7_DEF, 3, 4, AttackCategory::Malware, false},
    {"Denial of wallet / unbounded consumption",
     "Crafted requests or runaway agent loops consume tokens and tool calls without limit, running up large bills or exhausting quotas for everyone else (OWASP LLM10:2025 Unbounded Consumption).",
     AI_AGENT_ATTACKS_8_TECH, AI_AGENT_ATTACKS_8_DEF, 4, 3, AttackCategory::Network, false},
    {"Deepfake instructions & misinformation steering agents",
     "Fabricated voice, video or documents, or confidently wrong model output, lead an agent or its users to act on false instructions such as approving a payment (OWASP LLM09:2025 Misinformation).",
     AI_AGENT_ATTACKS_9_TECH, AI_AGENT_ATTACKS_9_DEF, 3, 4, AttackCategory::Fraud, true},
    {"Harvest now, decrypt later (quantum)",
     "Prompts, conversations and data sent to AI services over classical TLS could be recorded now and decrypted later by a quantum computer. Sensitive prompts and RAG data often stay valuable for years.",
     AI_AGENT_ATTACKS_10_TECH, AI_AGENT_ATTACKS_10_DEF, 3, 4, AttackCategory::CryptoQuantum, false},
};

}  // namespace

// The position in this array is the index that profile_by_index takes, and the last field of each
// row repeats it from 0 to 5, so reordering rows means changing that field too. A seventh profile
// needs the array size, its own index field and the limit inside profile_by_index changed
// together. The outer braces belong to std::array and the inner ones to the built-in array it
// wraps.
const std::array<ThreatProfile, 6> PROFILES = {{
    {"Online/mobile banking, call center, payment rails and core banking systems.", BANK_ATTACKS_ASSETS, BANK_ATTACKS, 0},
    {"Online store: web front-end, checkout, customer accounts, payment integration.", SHOP_ATTACKS_ASSETS, SHOP_ATTACKS, 1},
    {"A personal or work laptop: files, browser sessions, saved passwords, developer tools.", LAPTOP_ATTACKS_ASSETS, LAPTOP_ATTACKS, 2},
    {"A smartphone: your phone number, messaging, authenticator apps, banking apps, photos.", PHONE_ATTACKS_ASSETS, PHONE_ATTACKS, 3},
    {"A mailbox (personal or corporate): the key to password resets and business conversations.", MAIL_ATTACKS_ASSETS, MAIL_ATTACKS, 4},
    {"AI agents & LLM apps: copilots, support bots, coding agents and autonomous agents that read data and call tools.", AI_AGENT_ATTACKS_ASSETS, AI_AGENT_ATTACKS, 5},
}};

namespace {

// From here on there is one list per defense, in the order of the DEFENSES rows. Unlike the keys
// these are texts that no lookup compares, so they may be reworded freely and may mix formal
// standards with plain practices.
constexpr std::string_view STD_PASSKEYS[] = {"FIDO2 / CTAP2", "W3C WebAuthn", "NIST SP 800-63B (AAL3 with hardware keys)"};
constexpr std::string_view STD_PHISH_MFA[] = {"NIST SP 800-63B", "CISA phishing-resistant MFA guidance", "FIDO2 security keys", "Number matching for push approvals"};
// In the hybrid exchange the session secret is derived from an X25519 and an ML-KEM share, so it
// holds as long as one of the two is unbroken. FIPS 203 is also cited in the migration list.
constexpr std::string_view STD_PQ_TLS[] = {"TLS 1.3 (RFC 8446)", "X25519MLKEM768 hybrid key exchange", "FIPS 203 (ML-KEM)"};
constexpr std::string_view STD_HSM_KMS[] = {"FIPS 140-3 Level 3", "PCI PIN Security Requirements", "NIST SP 800-57 (key management)"};
// NIST SP 800-63B is cited in five of these lists, each time for another part of it, so a renamed
// or replaced edition has to be followed up in all of them.
constexpr std::string_view STD_BOT_MGMT[] = {"OWASP Automated Threats to Web Applications", "NIST SP 800-63B (throttling of failed logins)", "Device and behaviour signals for bot detection"};
constexpr std::string_view STD_FRAUD_SCORING[] = {"PSD2 transaction risk analysis", "EMV 3-D Secure risk-based authentication", "Device fingerprinting + behavioural analytics"};
constexpr std::string_view STD_SBOM_SIGNING[] = {"CycloneDX / SPDX SBOM", "Sigstore / code signing", "SLSA build provenance", "NIST SP 800-218 (SSDF)"};
// The entries build on each other: SPF names the permitted sending hosts, DKIM signs the message,
// and DMARC tells receivers what to do when neither passes for the visible sender domain. BIMI
// shows a logo only for mail that passes DMARC.
constexpr std::string_view STD_DMARC[] = {"DMARC (RFC 7489)", "DKIM (RFC 6376)", "SPF (RFC 7208)", "BIMI with a verified mark certificate", "MTA-STS (RFC 8461)"};
constexpr std::string_view STD_FDE[] = {"BitLocker / FileVault / LUKS", "Android and iOS file-based encryption", "NIST SP 800-111 (storage encryption)"};
// Secure Boot refuses unsigned boot code, while measured boot only records what ran, so that the
// TPM can withhold a key later; the defense text relies on both.
constexpr std::string_view STD_SECURE_BOOT[] = {"UEFI Secure Boot", "TPM 2.0 measured boot", "NIST SP 800-193 (platform firmware resiliency)"};
constexpr std::string_view STD_MDM[] = {"CIS Benchmarks", "Apple Business Manager / Android Enterprise / Intune", "NIST SP 800-124 (mobile device security)"};
constexpr std::string_view STD_EDR[] = {"MITRE ATT&CK Evaluations", "CIS Control 10 (malware defenses)"};
constexpr std::string_view STD_ZERO_TRUST[] = {"NIST SP 800-207", "CISA Zero Trust Maturity Model"};
constexpr std::string_view STD_OOB_CALLBACK[] = {"Call back on a number already on file", "Dual approval (four-eyes) for payee changes", "Pre-agreed code words"};
constexpr std::string_view STD_LIVENESS[] = {"ISO/IEC 30107-3 (presentation attack detection)", "Challenge-response questions on calls"};
constexpr std::string_view STD_LEAST_PRIV[] = {"NIST SP 800-53 AC-6", "CIS Control 6 (access control management)", "Just-in-time admin access"};
constexpr std::string_view STD_PATCHING[] = {"CISA Known Exploited Vulnerabilities catalog", "CIS Control 7 (vulnerability management)", "NIST SP 800-40 (patch management)"};
// The first entry is the 3-2-1 rule behind the title of the backups row. The other two are what
// make it work against ransomware: copies that cannot be overwritten, and proof that they restore.
constexpr std::string_view STD_BACKUPS[] = {"3 copies, 2 media, 1 offsite/offline", "Immutable (WORM) storage", "Regular restore tests"};
constexpr std::string_view STD_AES_GCM[] = {"NIST SP 800-38D (GCM)", "FIPS 197 (AES)"};
// ML-KEM replaces key exchange, while ML-DSA and SLH-DSA replace signatures, so the first answers
// recorded traffic and the other two future forgery.
constexpr std::string_view STD_PQC_MIGRATION[] = {"FIPS 203 (ML-KEM)", "FIPS 204 (ML-DSA)", "FIPS 205 (SLH-DSA)", "NIST IR 8547 (transition timeline)"};
constexpr std::string_view STD_CRYPTO_AGILITY[] = {"NIST SP 1800-38 (migration to post-quantum cryptography)", "CycloneDX CBOM (cryptographic bill of materials)"};
constexpr std::string_view STD_AWARENESS[] = {"NIST SP 800-50 (awareness and training)", "Report-phish button + simulated phishing"};
constexpr std::string_view STD_EMAIL_FILTER[] = {"CIS Control 9 (email and web browser protections)", "Attachment sandboxing + URL rewriting", "Block macros in files from the internet"};
// The LLM numbers follow the 2025 edition of the OWASP list, as do the attack descriptions of the
// agent profile. Numbers shift between editions, so both places should move to a new one together.
constexpr std::string_view STD_AI_GUARDRAILS[] = {"OWASP Top 10 for LLM Apps 2025 (LLM01, LLM02, LLM07)", "MITRE ATLAS", "Human confirmation for side-effects"};
constexpr std::string_view STD_SIM_LOCK[] = {"Carrier port-out PIN / number lock", "App or passkey instead of SMS codes (NIST SP 800-63B)"};
constexpr std::string_view STD_APP_STORE[] = {"Google Play Protect", "Apple App Store review", "OWASP MASVS"};
constexpr std::string_view STD_WAF[] = {"OWASP Top 10", "OWASP ASVS", "OWASP ModSecurity Core Rule Set"};
// PCI DSS v4.0 appears here with requirement numbers and again in the tokenization list without
// them; a new edition affects both.
constexpr std::string_view STD_CSP_SRI[] = {"W3C Content Security Policy Level 3", "W3C Subresource Integrity", "PCI DSS v4.0 requirements 6.4.3 and 11.6.1"};
constexpr std::string_view STD_TOKENIZATION[] = {"EMV Payment Tokenisation", "EMV 3-D Secure 2", "PCI DSS v4.0"};
constexpr std::string_view STD_DDOS[] = {"CDN / anycast scrubbing", "Autoscaling + origin shielding", "NIST SP 800-189 (BGP security and DDoS mitigation)"};
// Both entries mention checks against breached passwords. With a k-anonymity lookup only a short
// prefix of the password's hash is sent, so the service does not learn the password.
constexpr std::string_view STD_PASSWORD_MANAGER[] = {"NIST SP 800-63B (length over complexity, breached-password checks)", "Breached-password screening (k-anonymity lookup)"};
constexpr std::string_view STD_KYC_IDV[] = {"NIST SP 800-63A (identity proofing)", "FATF guidance on digital identity", "EU AML customer due diligence"};
constexpr std::string_view STD_DEVICE_LOCK[] = {"Find My / Find My Device remote wipe", "iOS Stolen Device Protection / Android Theft Protection", "CIS Benchmarks for iOS and Android"};
constexpr std::string_view STD_TRUSTED_NET[] = {"HSTS (RFC 6797) + preload list", "Always-on VPN", "WPA3 / 802.1X on known networks"};
constexpr std::string_view STD_MONITORING[] = {"NIST SP 800-92 (log management)", "CIS Control 8 (audit log management)", "MITRE ATT&CK-based detections"};
constexpr std::string_view STD_SCOPED_TOOL_CREDS[] = {"OAuth 2.0 Token Exchange (RFC 8693)", "OWASP LLM06:2025 Excessive Agency", "Short-lived cloud credentials (STS)"};
// The excessive agency entry is repeated from the list for scoped credentials: one defense limits
// what an agent can reach, the other what it may do unasked.
constexpr std::string_view STD_HUMAN_APPROVAL[] = {"OWASP LLM06:2025 Excessive Agency", "NIST AI RMF (AI 100-1)", "Four-eyes approval for irreversible actions"};
// AML.T0051 is the parent of the .000 and .001 IDs in the attack lists, so this text covers the
// direct and the indirect form.
constexpr std::string_view STD_UNTRUSTED_CONTENT[] = {"OWASP LLM01:2025 Prompt Injection", "MITRE ATLAS AML.T0051", "Isolation and marking (spotlighting) of untrusted input"};
constexpr std::string_view STD_TOOL_SANDBOX[] = {"OWASP LLM05:2025 Improper Output Handling", "gVisor / Firecracker isolation", "seccomp + network egress allow-lists"};
// Loading a pickle file can run code contained in it, while safetensors holds only tensor data and
// a header; signing and provenance cover the separate question of who made the file.
constexpr std::string_view STD_MODEL_PROVENANCE[] = {"OWASP LLM03:2025 Supply Chain", "CycloneDX ML-BOM / SPDX 3.0 AI profile", "Sigstore signing + SLSA provenance", "safetensors instead of pickle"};
constexpr std::string_view STD_RAG_ACL[] = {"OWASP LLM08:2025 Vector and Embedding Weaknesses", "Document-level permissions enforced at query time", "NIST SP 800-162 (attribute-based access control)"};
constexpr std::string_view STD_SPEND_CAPS[] = {"OWASP LLM10:2025 Unbounded Consumption", "MITRE ATLAS AML.T0034 (Cost Harvesting)", "Per-key budgets + billing alerts"};
constexpr std::string_view STD_AGENT_AUDIT[] = {"NIST AI RMF (AI 100-1)", "ISO/IEC 42001 (AI management system)", "Tamper-evident, centrally stored agent logs"};
constexpr std::string_view STD_AI_REDTEAM[] = {"MITRE ATLAS", "OWASP GenAI Red Teaming Guide", "NIST AI 600-1 (Generative AI Profile)", "Automated jailbreak and leakage evals in CI"};
constexpr std::string_view STD_SECRET_SCANNING[] = {"OWASP Secrets Management Cheat Sheet", "Pre-commit and CI secret scanning", "Automatic rotation of leaked keys"};
// RFC 8446 is TLS 1.3, cited here for client certificates and in the hybrid TLS list for key
// exchange.
constexpr std::string_view STD_WORKLOAD_IDENTITY[] = {"SPIFFE / SPIRE", "Mutual TLS (RFC 8446)", "NIST SP 800-207A (zero trust for cloud-native applications)"};

}  // namespace

// Each row holds the key, title, explanation and standards. The key is the join with the attack
// lists and must be unique, since both lookups stop at the first match and a second row with the
// same key would never be found. The title is more than a label: ranked_defenses uses it as the
// last tie-break, so a new title can change the order. The size is written out: a 47th row fails
// to compile, while a removed row leaves an entry with an empty key at the end unless the number
// is lowered too.
const std::array<Defense, 46> DEFENSES = {{
    {"passkeys", "Passkeys (FIDO2/WebAuthn)",
     "Phishing and credential stuffing: the key is bound to the real site's origin and there is no password to steal or reuse.",
     STD_PASSKEYS},
    {"phish_mfa", "Phishing-resistant MFA",
     "Phishing, push fatigue and relayed logins: the second factor is bound to the device and the site's origin, so it cannot be relayed or approved by mistake.",
     STD_PHISH_MFA},
    {"pq_tls", "Hybrid post-quantum TLS",
     "Harvest-now-decrypt-later on traffic: session keys need both classical X25519 and ML-KEM to be broken.",
     STD_PQ_TLS},
    {"hsm_kms", "HSM / KMS key custody",
     "Key theft and insider misuse: keys are generated and used inside tamper-resistant hardware, never leave it in the clear, and every use is logged and authorised.",
     STD_HSM_KMS},
    {"bot_mgmt", "Rate limiting + bot management",
     "Credential stuffing, scraping and scalping: requests are limited per account, address and device, and automated clients are challenged or blocked.",
     STD_BOT_MGMT},
    {"fraud_scoring", "Fraud / risk scoring",
     "Account takeover and payment fraud: every login and payment is scored on device, behaviour and history, and risky ones need extra checks or are blocked.",
     STD_FRAUD_SCORING},
    {"sbom_signing", "SBOM + code signing",
     "Tampered updates and malicious dependencies: you know what you ship and accept only signed artefacts built from reviewed sources.",
     STD_SBOM_SIGNING},
    {"dmarc", "DMARC / DKIM / SPF + BIMI",
     "Domain spoofing and brand phishing: receivers reject mail that claims your domain but fails both its aligned SPF and DKIM checks, and mail clients can show your verified logo.",
     STD_DMARC},
    {"fde", "Full-disk / device encryption",
     "Data theft from lost or stolen devices: the disk cannot be read without the user's unlock secret.",
     STD_FDE},
    {"secure_boot", "Secure boot + TPM",
     "Bootkits and evil-maid tampering: only signed boot components run, and the TPM releases disk keys only to an untampered boot chain.",
     STD_SECURE_BOOT},
    {"mdm", "MDM / device management",
     "Unmanaged, outdated or lost devices: encryption, updates and lock policies are enforced, and a lost device can be locked or wiped remotely.",
     STD_MDM},
    {"edr", "EDR (endpoint detection & response)",
     "Malware, infostealers and ransomware: behaviour on every endpoint is watched, and a device is isolated at the first sign of attack.",
     STD_EDR},
    {"zero_trust", "Zero trust access",
     "Lateral movement and stolen sessions: every request is checked for user, device health and context instead of being trusted for the network it comes from.",
     STD_ZERO_TRUST},
    {"oob_callback", "Out-of-band verification for payments",
     "CEO fraud, BEC and deepfake calls: confirm via a known number or second approver, never via the request itself.",
     STD_OOB_CALLBACK},
    {"liveness", "Liveness / deepfake detection",
     "Deepfake voices, videos and synthetic selfies: checks that a real, present person is on the other end before the face or voice is trusted.",
     STD_LIVENESS},
    {"least_priv", "Least privilege",
     "Abuse of stolen accounts and over-broad access: every person, service and agent gets only the rights it needs, only for as long as it needs them.",
     STD_LEAST_PRIV},
    {"patching", "Fast patching",
     "Exploits of known vulnerabilities: holes are closed before attackers use them, the actively exploited ones first.",
     STD_PATCHING},
    {"backups", "3-2-1 backups (immutable/offline)",
     "Ransomware and destructive attacks: you can restore without paying.",
     STD_BACKUPS},
    {"aes_gcm", "AES-256-GCM encryption",
     "Exposure of stored and transmitted data: authenticated encryption keeps data secret and detects tampering, and 256-bit keys keep a margin against quantum search.",
     STD_AES_GCM},
    {"pqc_migration", "ML-KEM / ML-DSA / SLH-DSA migration",
     "Future quantum attacks on key exchange and signatures: RSA and elliptic-curve algorithms are replaced by standardised post-quantum ones.",
     STD_PQC_MIGRATION},
    {"crypto_agility", "Crypto inventory + crypto-agility",
     "Being stuck on broken algorithms: an inventory shows where every algorithm and key is used, so they can be replaced quickly.",
     STD_CRYPTO_AGILITY},
    {"awareness", "Security awareness + easy reporting",
     "Phishing and social engineering: people recognise lures and report them in one click, so one report protects everyone.",
     STD_AWARENESS},
    {"email_filter", "Email filtering + sandboxing",
     "Malicious attachments and links: mail is scanned, links are checked at click time and attachments are opened in a sandbox before delivery.",
     STD_EMAIL_FILTER},
    {"ai_guardrails", "AI assistant guardrails",
     "Prompt injection: untrusted content cannot silently trigger tools, send data or change settings.",
     STD_AI_GUARDRAILS},
    {"sim_lock", "Carrier PIN / SIM-swap protection",
     "SIM swap and number porting: the carrier will not move your number without a PIN or an identity check.",
     STD_SIM_LOCK},
    {"app_store", "Official app stores + app vetting",
     "Malicious apps: only reviewed, signed apps are installed, and side-loading is blocked on managed phones.",
     STD_APP_STORE},
    {"waf", "WAF + secure coding",
     "Injection and web exploits: code is written and tested against common flaws, and a web application firewall blocks known attack patterns.",
     STD_WAF},
    {"csp_sri", "CSP + SRI on payment pages",
     "Web skimming: the browser runs only scripts from approved sources and refuses third-party files that were changed.",
     STD_CSP_SRI},
    {"tokenization", "Payment tokenisation + 3-D Secure",
     "Card theft and card-not-present fraud: the shop never holds real card numbers, and the issuer authenticates risky payments.",
     STD_TOKENIZATION},
    {"ddos", "DDoS protection",
     "Floods that take the site offline: attack traffic is absorbed and filtered before it reaches the servers.",
     STD_DDOS},
    {"password_manager", "Password manager + unique passwords",
     "Credential stuffing and password reuse: every site gets a long, random, unique password, and the manager does not fill it in on a lookalike site.",
     STD_PASSWORD_MANAGER},
    {"kyc_idv", "Identity verification (KYC)",
     "Synthetic and stolen identities: documents, the person presenting them and authoritative records are checked before an account is opened.",
     STD_KYC_IDV},
    {"device_lock", "Strong lock screen + remote wipe",
     "Access to a lost or stolen device: a strong passcode or biometric locks it, and it can be located and wiped remotely.",
     STD_DEVICE_LOCK},
    {"trusted_net", "Trusted networks + HSTS / always-on VPN",
     "Rogue hotspots and traffic interception: connections always go encrypted to trusted endpoints, and browsers never fall back to plain HTTP.",
     STD_TRUSTED_NET},
    {"monitoring", "Logging + anomaly detection (SIEM)",
     "Undetected intrusions, fraud and abuse: central logs and alerts on unusual behaviour catch attacks while they are still small.",
     STD_MONITORING},
    {"scoped_tool_creds", "Scoped, short-lived tool credentials",
     "Stolen or abused agent tokens: every tool call gets a narrowly scoped credential that expires within minutes.",
     STD_SCOPED_TOOL_CREDS},
    {"human_approval", "Human approval for high-risk agent actions",
     "Agents tricked into harmful actions: payments, deletions, outgoing messages and permission changes wait for a person to confirm them.",
     STD_HUMAN_APPROVAL},
    {"untrusted_content", "Treat retrieved content as data, not instructions",
     "Indirect prompt injection: retrieved pages, emails and files are marked and handled as data and can never change the agent's instructions or goals.",
     STD_UNTRUSTED_CONTENT},
    {"tool_sandbox", "Sandboxed tool & code execution",
     "Code execution through agent output or tools: generated code and commands run in an isolated sandbox with no secrets and no network by default.",
     STD_TOOL_SANDBOX},
    {"model_provenance", "Signed models + AIBOM / provenance (safetensors)",
     "Malicious model weights and AI packages: verify who published a model, record what it was built from, and load weights in a format that cannot run code (safetensors, not pickle).",
     STD_MODEL_PROVENANCE},
    {"rag_acl", "RAG access control (per-document permissions)",
     "Data leaks through retrieval: the agent retrieves only the documents that the asking user may read.",
     STD_RAG_ACL},
    {"spend_caps", "Rate limits, quotas & spend caps",
     "Denial-of-wallet and runaway agent loops: per-user and per-key token budgets, step limits and hard monthly spend caps.",
     STD_SPEND_CAPS},
    {"agent_audit", "Audit logging of agent actions",
     "Silent misuse of agents: every prompt, tool call and result is logged with the identity behind it, so incidents can be found and traced.",
     STD_AGENT_AUDIT},
    {"ai_redteam", "AI red-teaming + eval pipelines",
     "Jailbreaks, leaks and poisoned behaviour reaching users: the model and agent are attacked before release and after every change, and tests block regressions.",
     STD_AI_REDTEAM},
    {"secret_scanning", "Secret scanning (code, prompts, logs)",
     "Leaked keys and tokens: secrets in code, prompts, configuration and logs are found before attackers find them, and revoked.",
     STD_SECRET_SCANNING},
    {"workload_identity", "Workload identity (mTLS) for agents",
     "Impersonated or stolen agent identities: agents and tools authenticate each other with short-lived certificates instead of shared secrets.",
     STD_WORKLOAD_IDENTITY},
}};

// Returns a reference to the table entry itself, so callers can keep pointers to its attacks.
// There is no error result; each index yields some profile.
const ThreatProfile& profile_by_index(std::uint8_t index) {
    // The index is unsigned, so only the upper end needs a limit: 4 stays 4, 5 stays 5, and 200
    // becomes 5, the agent profile. This keeps the access inside the six entries.
    return PROFILES[index > 4 ? 5 : index];
}

// Resolves an attack's keys to table rows, in the attack's own order. For the bank's first attack
// that is passkeys, phish_mfa, dmarc, email_filter, awareness. An empty key list gives an empty
// vector, and unknown keys make the result shorter than the list.
std::vector<const Defense*> defenses_for_attack(const Attack& attack) {
    std::vector<const Defense*> found;
    // Each key adds at most one pointer, so this capacity is enough and the vector never grows
    // inside the loops.
    found.reserve(attack.defenses.size());
    // The keys form the outer loop; with the loops exchanged the result would follow the order of
    // DEFENSES instead.
    for (std::string_view key : attack.defenses) {
        for (const Defense& d : DEFENSES) {
            if (d.key == key) {
                // d is a reference, so this is the address of the entry in DEFENSES and not of a
                // loop copy; it stays valid after the return.
                found.push_back(&d);
                // Ends the scan of the table for this key and goes on to the next one.
                break;
            }
        }
    }
    return found;
}

}  // namespace qm::threat
