// The fiscal field checks that need no database: the modulo-11 check digit, the enumerations
// with their exact messages, the ICMS base modality, the issuer rule, the freight type and the
// postal-code format.
#include "fiscal/field_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/request_body.h"
#include "db/regional.h"

namespace varonte::fiscal {
namespace {

// The message a check fails with; "" when it passes.
std::string failure_of(const std::function<void()>& check) {
  // Runs the check and returns the message of any std::exception it throws; a check that returns
  // normally gives "", so an expected "" below means the check passed.
  try {
    check();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// With resto false the expected digit is 11 minus the remainder of the weighted sum by 11, and
// remainders 0 and 1 both give "0". For example, "6" weighs 12, the remainder is 1 and the result
// is "0", while "1" weighs 2 and gives 11 - 2 = 9.
TEST(Modulo11, CheckDigitByRemainder) {
  // Weights from the right are 2..9, then 2 again.
  struct Case {
    const char* digits;
    // When true, the expected text is the raw remainder rather than the check digit, so "5" gives
    // "10", which no check digit could be.
    bool resto;
    const char* expected;
  } cases[] = {
      {"0", false, "0"},          // sum 0, remainder 0 -> 0
      {"5", false, "1"},          // 5*2 = 10, remainder 10 -> 11 - 10 = 1
      {"3", false, "5"},          // 6, remainder 6 -> 5
      {"6", false, "0"},          // 12, remainder 1 -> 0
      {"1", false, "9"},          // 2, remainder 2 -> 9
      {"100000000", false, "9"},  // the 9th digit from the right weighs 2 again: remainder 2
      {"6", true, "1"},           // the remainder itself
      {"5", true, "10"},
  };
  // The input digits are streamed on failure so the report names the failing case.
  for (const Case& c : cases) EXPECT_EQ(Digito_Modulo11_Base(c.digits, 9, c.resto), c.expected) << c.digits;
}

// "1A2B3" holds two non-digits and the message names 'B', the one nearer the right end, so only
// the rightmost offending character is reported. The second case shows a non-ASCII character is
// reported as it stands.
TEST(Modulo11, TheRightmostCharacterThatIsNoDigitIsNamed) {
  EXPECT_EQ(failure_of([] { Digito_Modulo11_Base("1A2B3", 9, false); }), "'B' is not a valid integer value");
  EXPECT_EQ(failure_of([] { Digito_Modulo11_Base("12ç3", 9, false); }), "'ç' is not a valid integer value");
}

// Each enumeration check gets one value it accepts and one it refuses. The refusal is compared
// with the whole message, which matters because the spacing before "!" differs between checks.
TEST(Enumerations, ExactListsAndMessages) {
  struct Case {
    std::function<void(const std::string&)> check;
    const char* passes;
    const char* fails;
    const char* message;
  } cases[] = {
      {ValidaFinalidadeEmissao, "4", "5", "finalidade_emissao \"5\" não existe no Varonte !"},
      {ValidaFormaEmissao, "5", "6", "forma_emissao \"6\" não existe no Varonte !"},
      {ValidaFormaPagamento, "0", "3", "forma_pagamento \"3\" não existe no Varonte !"},
      {ValidaModalidadeFrete, "9", "7", "modalidade_frete \"7\" não existe no Varonte !"},
      {ValidaNaturezaItem, "S", "p", "natureza_item \"p\" inválida para o Varonte !"},
      {ValidaSituacaoNfe, "G", "a", "situacao_nfe \"a\" não existe no Varonte !"},
  };
  // The lambdas capture c by reference; this holds because failure_of runs them at once, inside
  // the loop body.
  for (const Case& c : cases) {
    EXPECT_EQ(failure_of([&] { c.check(c.passes); }), "") << c.passes;
    EXPECT_EQ(failure_of([&] { c.check(c.fails); }), c.message);
  }
  // The first argument changes what the second must be: "13" accepts a 13-digit code, "UI" accepts
  // an empty code, and "10" refuses a 10-digit one.
  EXPECT_EQ(failure_of([] { ValidaGtin("13", "7898357410015"); }), "");
  EXPECT_EQ(failure_of([] { ValidaGtin("UI", ""); }), "");
  EXPECT_EQ(failure_of([] { ValidaGtin("10", "7898357410"); }), "gtin \"7898357410\" inválido não existe no Varonte!");
}

// Length is checked before membership: "10" gets the length message, while "4" and the empty
// string both get the list message, so an empty value gets past the length rule.
TEST(IcmsModality, LengthBeforeList) {
  EXPECT_EQ(failure_of([] { validaICMSModalidade("3"); }), "");
  EXPECT_EQ(failure_of([] { validaICMSModalidade("10"); }), "O Campo \"icms_modalidade\" não pode ser maior que 1 numero !");
  EXPECT_EQ(failure_of([] { validaICMSModalidade("4"); }), "O Campo \"icms_modalidade\" precisa estar entre 0, 1, 2, ou 3");
  EXPECT_EQ(failure_of([] { validaICMSModalidade(""); }), "O Campo \"icms_modalidade\" precisa estar entre 0, 1, 2, ou 3");
}

// The arguments are emitente, forma_emissao and finalidade_emissao, as the messages show. With
// emitente "1", form 5 is refused before purpose 4 is looked at; with emitente "0", both are
// accepted.
TEST(Issuer, ThirdPartyDocumentsCannotHaveFormFiveOrPurposeFour) {
  const db::FormatSettings format;
  EXPECT_EQ(failure_of([&] { validaEmitente1("1", "5", "4", format); }),
            "Não é possivel importar, o campo \"forma_emissao\" parametrizado como 5 se o emitente é 1");
  EXPECT_EQ(failure_of([&] { validaEmitente1("1", "1", "4", format); }),
            "Não é possivel importar, o campo \"finalidade_emissao\" parametrizado como 4 se o emitente é 1");
  EXPECT_EQ(failure_of([&] { validaEmitente1("0", "5", "4", format); }), "");
  // The form and the emitente are parsed as floating point values with default FormatSettings. An
  // empty form or a non-numeric emitente therefore fails with the parser's message, not a rule
  // message.
  EXPECT_EQ(failure_of([&] { validaEmitente1("0", "", "1", format); }), "'' is not a valid floating point value");
  EXPECT_EQ(failure_of([&] { validaEmitente1("x", "1", "1", format); }), "'x' is not a valid floating point value");
}

// Code "0" becomes "C", "1" becomes "F" and "9" passes through unchanged; "5" throws, and its
// message has no space before "!", unlike the one from ValidaModalidadeFrete.
TEST(FreightType, CodesAndMessage) {
  EXPECT_EQ(LocalizaModalidadeFrete("0"), "C");
  EXPECT_EQ(LocalizaModalidadeFrete("1"), "F");
  EXPECT_EQ(LocalizaModalidadeFrete("9"), "9");
  EXPECT_EQ(failure_of([] { LocalizaModalidadeFrete("5"); }), "modalidade_frete \"5\" não existe no Varonte!");
}

// Surrounding blanks are trimmed and a hyphen is put after the fifth digit only when exactly eight
// digits remain. A hyphenated code comes back unchanged, and a nine-digit one comes back trimmed
// but without a hyphen.
TEST(PostalCode, EightDigitsGetTheirHyphen) {
  EXPECT_EQ(ValidaCEP("  29010002 "), "29010-002");
  EXPECT_EQ(ValidaCEP("29010-002"), "29010-002");
  EXPECT_EQ(ValidaCEP(" 290100021"), "290100021");
}

}  // namespace
}  // namespace varonte::fiscal
