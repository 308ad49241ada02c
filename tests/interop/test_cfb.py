"""Compound documents from the disk writer, opened with olefile and checked
against the published layout by parsing the header and FAT with struct."""

import glob
import os
import shutil
import struct
import unittest

import olefile

import readers

ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
DIFSECT = 0xFFFFFFFC

# Signature, class id, minor and major version, byte order, sector and mini
# sector shift, reserved, then the nine 32-bit counts and locations.
HEADER = struct.Struct("<8s16sHHHHH6s9I")
HEADER_FIELDS = ("signature", "clsid", "minor", "major", "byte_order", "sector_shift",
                 "mini_shift", "reserved", "dir_sectors", "fat_sectors", "first_dir",
                 "transaction", "cutoff", "first_minifat", "minifat_sectors",
                 "first_difat", "difat_sectors")


def read_allocation(data):
    """The header fields, the FAT sector locations gathered from the header
    and the DIFAT chain, the DIFAT sectors, and the whole FAT."""
    header = dict(zip(HEADER_FIELDS, HEADER.unpack_from(data, 0)))
    sector = lambda s: data[(s + 1) * 512:(s + 2) * 512]
    ids = lambda raw: list(struct.unpack("<128I", raw))
    slots = list(struct.unpack_from("<109I", data, 0x4C))
    difat_sectors = []
    next_difat = header["first_difat"]
    for _ in range(header["difat_sectors"]):
        difat_sectors.append(next_difat)
        entries = ids(sector(next_difat))
        slots += entries[:127]
        next_difat = entries[127]
    header["difat_end"] = next_difat
    locations = slots[:header["fat_sectors"]]
    unused_slots = slots[header["fat_sectors"]:]
    fat = []
    for location in locations:
        fat += ids(sector(location))
    return header, locations, unused_slots, difat_sectors, fat


class CompoundFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = readers.make_samples("cfb_stream_sizes", "cfb_fat_109", "cfb_fat_110",
                                       "cfb_9mb", "cfb_two_streams")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def path(self, stem):
        return os.path.join(self.dir, stem + ".cfb")

    def expected_streams(self, stem):
        streams = {}
        for path in glob.glob(os.path.join(self.dir, stem + ".*.bin")):
            name = os.path.basename(path)[len(stem) + 1:-len(".bin")]
            with open(path, "rb") as f:
                streams[name] = f.read()
        return streams

    def check_with_olefile(self, stem):
        """olefile, told to raise on every defect it knows, opens the file
        and reads back every stream byte for byte."""
        expected = self.expected_streams(stem)
        self.assertTrue(expected, stem)
        ole = olefile.OleFileIO(self.path(stem), raise_defects=olefile.DEFECT_UNSURE)
        try:
            self.assertEqual(ole.parsing_issues, [])
            self.assertEqual(sorted(ole.listdir()), sorted([name] for name in expected))
            for name, data in expected.items():
                self.assertEqual(ole.get_size(name), len(data), name)
                self.assertTrue(ole.openstream(name).read() == data, f"{stem}: {name} differs")
        finally:
            ole.close()

    def check_layout(self, stem):
        """Version 3 header and a FAT that maps itself: FAT sectors marked
        FATSECT, DIFAT sectors DIFSECT, as few FAT sectors as the file
        needs. Answers the header fields."""
        with open(self.path(stem), "rb") as f:
            data = f.read()
        header, locations, unused, difat_sectors, fat = read_allocation(data)
        self.assertEqual(header["signature"], b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
        self.assertEqual((header["major"], header["minor"]), (3, 0x003E))
        self.assertEqual((header["byte_order"], header["sector_shift"], header["mini_shift"]),
                         (0xFFFE, 9, 6))
        self.assertEqual((header["dir_sectors"], header["cutoff"]), (0, 4096))
        self.assertEqual(len(data) % 512, 0)
        sectors = len(data) // 512 - 1
        self.assertGreaterEqual(len(fat), sectors)
        self.assertLess(len(fat) - 128, sectors, "more FAT sectors than needed")
        self.assertTrue(all(entry == FREESECT for entry in fat[sectors:]))
        self.assertTrue(all(slot == FREESECT for slot in unused))
        self.assertEqual(header["difat_end"], ENDOFCHAIN)
        self.assertEqual(len(locations), header["fat_sectors"])
        for location in locations:
            self.assertEqual(fat[location], FATSECT)
        for sector in difat_sectors:
            self.assertEqual(fat[sector], DIFSECT)
        self.assertEqual(header["difat_sectors"], max(0, -(-(header["fat_sectors"] - 109) // 127)))
        return header

    def test_stream_sizes(self):
        for size in (0, 1, 4095, 4096, 4097, 100000):
            with self.subTest(size=size):
                stem = f"cfb_size_{size}"
                header = self.check_layout(stem)
                self.check_with_olefile(stem)
                # Small streams live in the mini stream with a mini FAT.
                small = 0 < size < 4096
                self.assertEqual(header["minifat_sectors"], 1 if small else 0)
                self.assertEqual(header["first_minifat"] == ENDOFCHAIN, not small)

    def test_109_fat_sectors_fill_the_header(self):
        header = self.check_layout("cfb_fat_109")
        self.assertEqual(header["fat_sectors"], 109)
        self.assertEqual((header["first_difat"], header["difat_sectors"]), (ENDOFCHAIN, 0))
        self.check_with_olefile("cfb_fat_109")

    def test_110_fat_sectors_need_a_difat_sector(self):
        header = self.check_layout("cfb_fat_110")
        self.assertEqual(header["fat_sectors"], 110)
        self.assertEqual(header["difat_sectors"], 1)
        self.assertNotIn(header["first_difat"], (ENDOFCHAIN, FREESECT))
        self.check_with_olefile("cfb_fat_110")

    def test_9_megabyte_stream(self):
        header = self.check_layout("cfb_9mb")
        self.assertGreater(header["fat_sectors"], 109)
        self.check_with_olefile("cfb_9mb")

    def test_two_streams(self):
        self.check_layout("cfb_two_streams")
        self.check_with_olefile("cfb_two_streams")


if __name__ == "__main__":
    unittest.main()
