#!/usr/bin/env python3
"""Checks the star-map picture's race colours (src/report/star_map_picture.cc).

For normal vision and simulated protanopia, deuteranopia and tritanopia (Machado, Oliveira and
Fernandes 2009, severity 1), prints the smallest CIEDE2000 difference between any two of the 11
race colours and the grey of unowned planets, and each colour's contrast against the background.
Fails when a difference falls below 7 or a contrast below 4.5:1.
"""
import itertools
import pathlib
import re
import sys
import math
def srgb(h): return [int(h[i:i+2],16)/255 for i in (1,3,5)]
def lin(c): return c/12.92 if c<=0.04045 else ((c+0.055)/1.055)**2.4
def unlin(c):
    c=min(1,max(0,c)); return 12.92*c if c<=0.0031308 else 1.055*c**(1/2.4)-0.055
M={'normal':None,
'protan':[[0.152286,1.052583,-0.204868],[0.114503,0.786281,0.099216],[-0.003882,-0.048116,1.051998]],
'deutan':[[0.367322,0.860646,-0.227968],[0.280085,0.672501,0.047413],[-0.011820,0.042940,0.968881]],
'tritan':[[1.255528,-0.076749,-0.178779],[-0.078411,0.930809,0.147602],[0.004733,0.691367,0.303900]]}
def lab(h,kind):
    r,g,b=[lin(c) for c in srgb(h)]
    if M[kind]:
        m=M[kind]; r,g,b=[min(1,max(0,m[i][0]*r+m[i][1]*g+m[i][2]*b)) for i in range(3)]
    X=0.4124*r+0.3576*g+0.1805*b; Y=0.2126*r+0.7152*g+0.0722*b; Z=0.0193*r+0.1192*g+0.9505*b
    def f(t): return t**(1/3) if t>0.008856 else 7.787*t+16/116
    fx,fy,fz=f(X/0.95047),f(Y),f(Z/1.08883)
    return (116*fy-16,500*(fx-fy),200*(fy-fz))
def de2000(l1,l2):
    L1,a1,b1=l1;L2,a2,b2=l2
    C1=math.hypot(a1,b1);C2=math.hypot(a2,b2);Cb=(C1+C2)/2
    G=0.5*(1-math.sqrt(Cb**7/(Cb**7+25**7)))
    a1p=(1+G)*a1;a2p=(1+G)*a2
    C1p=math.hypot(a1p,b1);C2p=math.hypot(a2p,b2)
    h1=math.degrees(math.atan2(b1,a1p))%360;h2=math.degrees(math.atan2(b2,a2p))%360
    dL=L2-L1;dC=C2p-C1p
    dh=0 if C1p*C2p==0 else (h2-h1 if abs(h2-h1)<=180 else (h2-h1-360 if h2>h1 else h2-h1+360))
    dH=2*math.sqrt(C1p*C2p)*math.sin(math.radians(dh/2))
    Lb=(L1+L2)/2;Cbp=(C1p+C2p)/2
    if C1p*C2p==0: hb=h1+h2
    elif abs(h1-h2)<=180: hb=(h1+h2)/2
    else: hb=(h1+h2+360)/2 if h1+h2<360 else (h1+h2-360)/2
    T=1-0.17*math.cos(math.radians(hb-30))+0.24*math.cos(math.radians(2*hb))+0.32*math.cos(math.radians(3*hb+6))-0.20*math.cos(math.radians(4*hb-63))
    dth=30*math.exp(-((hb-275)/25)**2);RC=2*math.sqrt(Cbp**7/(Cbp**7+25**7))
    SL=1+0.015*(Lb-50)**2/math.sqrt(20+(Lb-50)**2);SC=1+0.045*Cbp;SH=1+0.015*Cbp*T
    RT=-math.sin(math.radians(2*dth))*RC
    return math.sqrt((dL/SL)**2+(dC/SC)**2+(dH/SH)**2+RT*(dC/SC)*(dH/SH))
def lum(h): r,g,b=[lin(c) for c in srgb(h)]; return 0.2126*r+0.7152*g+0.0722*b
def contrast(a,b): la,lb=sorted([lum(a),lum(b)]); return (lb+0.05)/(la+0.05)

SOURCE = pathlib.Path(__file__).resolve().parent.parent / "src" / "report" / "star_map_picture.cc"
text = SOURCE.read_text()
block = text[text.index("kRaceColours = {"):text.index("};", text.index("kRaceColours = {"))]
colours = re.findall(r'"(#[0-9A-Fa-f]{6})"', block)
# The dark ground the colours stand on is named in the picture's header.
header = SOURCE.with_suffix(".h").read_text()
background = re.search(r'kMapBackground = "(#[0-9A-Fa-f]{6})"', header).group(1)
assert len(colours) == 12, colours
ok = True
for kind in M:
    labs = [lab(c, kind) for c in colours]
    worst = min((de2000(labs[i], labs[j]), colours[i], colours[j])
                for i, j in itertools.combinations(range(len(labs)), 2))
    print(f"{kind:7} smallest difference {worst[0]:5.1f} ({worst[1]} and {worst[2]})")
    ok = ok and worst[0] >= 7
for race, colour in enumerate(colours[1:], 1):
    ratio = contrast(colour, background)
    ok = ok and ratio >= 4.5
    print(f"race {race:2} {colour} contrast {ratio:4.1f}:1 on {background}")
sys.exit(0 if ok else 1)
