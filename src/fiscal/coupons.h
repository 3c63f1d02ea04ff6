#pragma once
// Point-of-sale coupons (norda_pdv.cupom and cupom_item) sent as outgoing documents: written with
// their items, then turned by the ERP's coupon procedure into an outgoing document; removed again
// with that document.
#include <string>

#include "db/query.h"
#include "fiscal/fiscal_module.h"
#include "fiscal/products.h"
#include "json/value.h"

namespace varonte::fiscal {

class Coupons {
 public:
  Coupons(FiscalModule& module, Products& products);

  // Keeps the point of sale and number of the document's "cupom_fiscal"; a coupon without
  // "id_pdv", "numero_cupom" or "itens" fails with a message naming the member.
  void keep_coupon(const json::Value& document);
  // Writes the coupon and its items, each item's product registered first, and has the ERP make
  // the coupon's outgoing document. Answers the coupon's id_cupom.
  double write(const json::Value& document);
  // Removes the coupon and its items; nothing when there is no such coupon.
  void remove(const db::Value& id_cupom);

 private:
  // Has the ERP make the coupon's outgoing document; its errors are answered translated.
  void ProcessarCupomPDV(double id_cupom);

  void TNotaPDVFiscalAfterInsert(db::RowSet& row);
  void TNotaPDVFiscalBeforePost(db::RowSet& row);
  void TItemPDVFiscalAfterInsert(db::RowSet& row);
  void TItemPDVFiscalBeforePost(db::RowSet& row);

  FiscalModule& module_;
  Products& products_;
  // The point of sale's name and the coupon's number, as sent in "cupom_fiscal".
  std::string FIdPDV;
  double FNumeroCupom = 0;
  db::Query TNotaPDVFiscal;
  db::Query TItemPDVFiscal;
};

}  // namespace varonte::fiscal
