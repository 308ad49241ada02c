#pragma once

#include "drawing/mso_records.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vandrilo {

// One shape-identifier cluster ([MS-ODRAW] FIDCL): 1024 shape ids of one
// drawing, of which SpidCur have been handed out.
class TMsoFbtDGGItem {
public:
    static constexpr uint32_t ItemSize = 8;

    explicit TMsoFbtDGGItem(uint32_t dgId) : FDgId(dgId) {}

    uint32_t DgId() const { return FDgId; }
    void SetDgId(uint32_t value) { FDgId = value; }
    uint32_t SpidCur() const { return FSpidCur; }
    void SetSpidCur(uint32_t value) { FSpidCur = value; }

    // The drawing id, then the ids handed out.
    void AddData(TXLSBlob& Data) const;

private:
    uint32_t FDgId;
    uint32_t FSpidCur = 0;
};

// The clusters in the order they were created; the position of a cluster
// decides which 1024 shape ids it covers.
class TMsoFbtDGGList {
public:
    uint32_t Count() const { return static_cast<uint32_t>(FItems.size()); }
    // Cluster i (0-based), or nullptr.
    TMsoFbtDGGItem* Entries(uint32_t i) const;
    // Appends a cluster for the drawing and answers it.
    TMsoFbtDGGItem& Add(uint32_t dgId);
    void Delete(uint32_t i);

    uint32_t Size() const { return TMsoFbtDGGItem::ItemSize * Count(); }
    void AddData(TXLSBlob& Data) const;

private:
    std::vector<std::unique_ptr<TMsoFbtDGGItem>> FItems;
};

// The drawing-group record (Dgg): hands out drawing ids and shape ids for
// the sheet drawings of one save and records them for the file.
class TMsoFbtDGG : public TMsoFbt {
public:
    // Shape ids per cluster.
    static constexpr uint32_t ClusterIds = 1024;

    uint32_t Count() const { return FList.Count(); }
    const TMsoFbtDGGList& List() const { return FList; }
    // The highest shape id handed out so far.
    uint32_t SpidMax() const { return FSpidMax; }
    // Shape ids handed out.
    uint32_t SpSaved() const { return FSpSaved; }
    // Drawings registered; also the last drawing id given.
    uint32_t DgSaved() const { return FDgSaved; }

    // The id of a newly registered drawing: 1, 2, 3, ... in order.
    uint32_t RegisterDrawing();
    // The next shape id of the drawing, from its last cluster that still has
    // ids, or from a new cluster at the end of the list. Cluster k covers
    // (k + 1) * 1024 to (k + 1) * 1024 + 1023.
    uint32_t GetShapeId(uint32_t ADrawingId);
    // Forgets the drawing's first cluster and one registration. Nothing
    // happens for id 0 or when there is no cluster.
    void UnregisterDrawing(uint32_t ADrawingId);

    // 0 without a cluster, else 24 plus 8 per cluster.
    uint32_t Size() const override;
    // Nothing without a cluster; else the header, spidMax, cidcl, cspSaved,
    // cdgSaved and the clusters.
    void AddData(TXLSBlob& Data) const override;

private:
    TMsoFbtDGGList FList;
    uint32_t FSpidMax = 0;
    uint32_t FSpSaved = 0;
    uint32_t FDgSaved = 0;
};

} // namespace vandrilo
