#pragma once
// The walk over a whole fiscal document before anything is written: the header (with its
// referenced documents) and every item, refusing the document at the first missing or invalid
// value. One walk serves incoming documents ("NE"), outgoing documents ("NS") and point-of-sale
// coupons ("PDV").
#include <string>

#include "fiscal/field_checks.h"
#include "fiscal/lookups.h"
#include "json/value.h"

namespace varonte::fiscal {

class DocumentWalk {
 public:
  explicit DocumentWalk(const FiscalContext& context) : context_(context), checks_(context), lookups_(context) {}

  void ValidaDadosNota(const json::Value& document, const std::string& tipo);
  void ValidaDadosItem(const json::Value& item, const std::string& tipo);

 private:
  void referenced_documents(const json::Value& document, const std::string& tipo);

  const FiscalContext& context_;
  FieldChecks checks_;
  Lookups lookups_;
};

}  // namespace varonte::fiscal
